/*
 * Paints the full-size panel background in layers. First it shades oxblood leather pixel by pixel
 * inside the panel's rounded outline. Next it composites a supersampled vector layer of gold
 * lettering and scales, soft drop shadows and the meter bezel. Then come the knob caps, small knob
 * bodies and unlit lamps, each shaded per pixel around its centre on a separate layer. Last, it
 * cuts the meter window out of the alpha channel. All positions and angles come from
 * PanelGeometry, and one light direction from the upper left shades the leather, the hardware and
 * the shadow offsets.
 */
#include "Artwork.h"
#include "PanelGeometry.h"
#include "Raster.h"

using namespace Raster;
using namespace PanelGeometry;

namespace
{
    // Used for the vector layer and the hardware; the leather uses 2 because each of its samples
    // costs five height evaluations.
    constexpr int supersampling = 4;

    /** Light falls from the upper left. */
    const juce::Point<float> lightDirection = juce::Point<float> (-0.47f, -0.88f);
    // Used only for the lamp bezels, as the vertical part of the light that tilts their normals.
    constexpr float lightElevation = 0.62f;

    // Sizes of the printed and mounted parts, in panel pixels.
    constexpr float capRadius = 50.5f;           // hidden under the knob ring from about 49 px
    constexpr float ringShadowRadius = 64.0f;
    constexpr float bigScaleInner = 67.0f, bigScaleMajorOuter = 74.0f, bigScaleMinorOuter = 71.0f;
    constexpr float bigNumeralRadius = 83.0f;
    constexpr float bigLegendOffset = 103.0f;
    constexpr float smallBodyRadius = 21.5f;
    constexpr float smallDotRadius = 27.0f;
    // Capital heights of the lettering in panel pixels. Shown at about two thirds of that in the
    // window, the legends stay readable at 1:1: the main ones at 7 window pixels, the lamps' and
    // the knob scales' at 5 or more.
    constexpr float legendCapHeight = 11.5f;
    constexpr float smallKnobLegendCapHeight = 10.5f;
    constexpr float lampLegendCapHeight = 9.0f;
    constexpr float numeralCapHeight = 9.5f;
    constexpr float versionCapHeight = 10.0f;
    constexpr float tracking = 0.07f;

    // The bezel reaches 13 px beyond the window on every side; the shadows, bezel body and screws
    // all use this rectangle.
    const auto bezelOuter = meterWindow.toFloat().expanded (13.0f, 13.0f);

    struct BigKnob
    {
        juce::Rectangle<float> bounds;
        const char* legend;
        // Labels for the five odd ticks of an eleven-tick scale, in order from the start angle.
        std::array<const char*, 5> numerals;
    };

    const std::array<BigKnob, 4> bigKnobs { {
        { driveKnobBounds,        "DRIVE",    { "1", "3", "5", "7", "9" } },
        { outputKnobBounds,       "OUTPUT",   { "-16", "-8", "0", "+8", "+16" } },
        { asymmetryKnobBounds,    "ASYM MIX", { "1", "3", "5", "7", "9" } },
        { freqResponseKnobBounds, "RESPONSE", { "LF+", "LF", "N", "HF", "HF+" } },
    } };

    juce::String withMinusSigns (const juce::String& s)
    {
        // Swaps each hyphen for the typographic minus sign, U+2212, so negative numerals print
        // with a proper minus.
        return s.replace ("-", juce::String::charToString (0x2212));
    }

    // Angles are in degrees clockwise from straight up, with y growing downwards: radius 10 at 90
    // degrees gives (centre.x + 10, centre.y).
    juce::Point<float> polar (juce::Point<float> centre, float radius, float angleDegrees)
    {
        auto a = juce::degreesToRadians (angleDegrees);
        return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
    }

    bool insideRoundedRect (juce::Rectangle<float> r, float radius, float x, float y)
    {
        if (! r.contains (x, y))
            return false;

        // Clamps the point into the rectangle shrunk by the radius. Along the straight edges the
        // clamped point is the point itself (distance 0), and near a corner it is the corner
        // circle's centre. The radius must not exceed half the width or height, or the clamp
        // limits cross.
        auto cx = juce::jlimit (r.getX() + radius, r.getRight() - radius, x);
        auto cy = juce::jlimit (r.getY() + radius, r.getBottom() - radius, y);
        return std::hypot (x - cx, y - cy) <= radius;
    }

    //==============================================================================
    /** Oxblood leather: a pebbled grain of irregular cells with creases between them, lit
        from the upper left, over a slow mottling of the dye. */
    float leatherHeight (float x, float y)
    {
        constexpr float grainSize = 3.7f;
        float nearest, second;
        // Cells are 3.7 px across. Where second and nearest are close, which is along the lines
        // between cells, crease drops towards 0 and cuts a groove.
        cellular (x / grainSize, y / grainSize, 20240u, nearest, second);
        auto crease = smoothstep (0.0f, 0.3f, second - nearest);
        auto pebble = 1.0f - 0.35f * nearest;
        // Each pebble is highest where nearest is smallest; a low-octave fbm adds a slow swell
        // across the hide.
        return crease * pebble + 0.25f * fbm (x * 0.6f, y * 0.6f, 2, 77u);
    }

    Rgba leatherPixel (float x, float y)
    {
        // Pixels outside the rounded panel stay fully transparent.
        if (! insideRoundedRect (panelBounds, panelCornerRadius, x, y))
            return {};

        constexpr float step = 0.35f;
        auto h = leatherHeight (x, y);
        // Central differences 0.35 px either side estimate the slope, so each sample evaluates the
        // height five times.
        auto gx = (leatherHeight (x + step, y) - leatherHeight (x - step, y)) / (2.0f * step);
        auto gy = (leatherHeight (x, y + step) - leatherHeight (x, y - step)) / (2.0f * step);
        // Relief is positive where the height rises away from the light, that is where the surface
        // faces the upper left.
        auto relief = -(gx * lightDirection.x + gy * lightDirection.y);

        auto mottle = fbm (x / 55.0f, y / 55.0f, 4, 5150u) - 0.5f;
        auto dye = mix (Rgba::rgb (36, 8, 11), Rgba::rgb (86, 22, 27), clamp01 (h));
        // Only facets with relief above 0.3 get a sheen, at most 0.06.
        auto sheen = 0.06f * smoothstep (0.3f, 1.0f, relief);

        // The panel is lit a little more at the top than at the bottom.
        auto vertical = 1.06f - 0.12f * (y - panelBounds.getY()) / panelBounds.getHeight();
        // Example: with no relief and no mottling, shading is 0.84 × 1.06 ≈ 0.89 at the top edge
        // and 0.84 × 0.94 ≈ 0.79 at the bottom.
        auto shading = (0.84f + 0.55f * relief) * (1.0f + 0.22f * mottle) * vertical;

        auto c = dye.scaled (shading);
        // The sheen adds more to red than to green and blue, so highlights stay warm.
        return { c.r + sheen, c.g + sheen * 0.6f, c.b + sheen * 0.6f, 1.0f };
    }

    //==============================================================================
    void drawLegendText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float capHeight,
                         juce::Justification justification = juce::Justification::horizontallyCentred,
                         float extraTracking = tracking)
    {
        // Hot-foil lettering sits a hair into the leather: a dark lip under each stroke.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // The dark copy is drawn first, 0.55 px lower, so the gold covers all of it except a thin
        // line under each stroke.
        Artwork::drawCentredText (g, text, centre.translated (0.0f, 0.55f), capHeight, justification, extraTracking);
        g.setColour (Artwork::legendGold);
        Artwork::drawCentredText (g, text, centre, capHeight, justification, extraTracking);
    }

    void drawBigKnobScale (juce::Graphics& g, const BigKnob& knob)
    {
        auto c = knob.bounds.getCentre();
        constexpr int steps = 10;

        juce::Path arc;
        // Path arcs and polar() both measure angles clockwise from twelve o'clock, so the arc
        // meets every tick.
        arc.addCentredArc (c.x, c.y, bigScaleInner, bigScaleInner, 0.0f,
                           juce::degreesToRadians (bigKnobStartAngle), juce::degreesToRadians (bigKnobEndAngle), true);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (arc, juce::PathStrokeType (0.9f), juce::AffineTransform::translation (0.0f, 0.55f));
        g.setColour (Artwork::legendGold);
        g.strokePath (arc, juce::PathStrokeType (0.9f));

        for (int i = 0; i <= steps; ++i)
        {
            auto p = (float) i / (float) steps;
            auto angle = bigKnobStartAngle + (bigKnobEndAngle - bigKnobStartAngle) * p;
            // Of ticks 0 to 10, the odd ones (1, 3, 5, 7, 9) are long, thicker and labelled; i / 2
            // maps them to numerals 0 to 4.
            auto labelled = (i % 2) == 1;
            auto outer = labelled ? bigScaleMajorOuter : bigScaleMinorOuter;

            juce::Path tick;
            tick.startNewSubPath (polar (c, bigScaleInner, angle));
            tick.lineTo (polar (c, outer, angle));
            auto stroke = juce::PathStrokeType (labelled ? 1.5f : 1.1f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.strokePath (tick, stroke, juce::AffineTransform::translation (0.0f, 0.55f));
            g.setColour (Artwork::legendGold);
            g.strokePath (tick, stroke);

            // Numerals sit at radius 83, outside the long ticks' end at 74, centred on the tick's
            // angle.
            if (labelled)
                drawLegendText (g, withMinusSigns (knob.numerals[(size_t) (i / 2)]),
                                polar (c, bigNumeralRadius, angle), numeralCapHeight,
                                juce::Justification::horizontallyCentred, 0.02f);
        }

        drawLegendText (g, knob.legend, { c.x, c.y - bigLegendOffset }, legendCapHeight);
    }

    void drawSmallKnobScale (juce::Graphics& g, juce::Rectangle<float> bounds, const char* legend)
    {
        auto c = bounds.getCentre();
        constexpr int steps = 10;

        for (int i = 0; i <= steps; ++i)
        {
            auto angle = smallKnobStartAngle + (smallKnobEndAngle - smallKnobStartAngle) * (float) i / (float) steps;
            auto p = polar (c, smallDotRadius, angle);
            // The dots at both ends and the middle (i = 0, 5, 10) are larger.
            auto radius = (i == 0 || i == steps || i == steps / 2) ? 1.3f : 0.9f;
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (p.translated (0.0f, 0.5f)));
            g.setColour (Artwork::legendGold);
            g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (p));
        }

        // The legend sits 38 px above the knob's centre, clear of the dots at radius 27.
        drawLegendText (g, legend, { c.x, c.y - 38.0f }, smallKnobLegendCapHeight);
    }

    /** The maker's name in a flowing, slanted hand, underlined by a single swash. */
    void drawLogotype (juce::Graphics& g, juce::Point<float> centre)
    {
        constexpr float capHeight = 13.0f;
        constexpr float slant = -0.28f;

        auto font = Artwork::panelFont (capHeight);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Mireldusk", 0.0f, 0.0f);
        auto box = glyphs.getBoundingBox (0, -1, true);

        juce::Path word;
        glyphs.createPath (word);
        // The glyphs are laid out on a baseline at y = 0. The first translation centres the word
        // horizontally and brings the capitals' middle to y = 0. The shear then pushes the tops
        // right (x += −0.28·y) about that middle line, giving a forward slant without shifting the
        // word off centre. Last, the path moves to the requested point.
        word.applyTransform (juce::AffineTransform::translation (-box.getCentreX(), capHeight * 0.5f)
                                 .followedBy (juce::AffineTransform::shear (slant, 0.0f))
                                 .translated (centre));

        auto left = centre.x - box.getWidth() * 0.5f;
        auto right = centre.x + box.getWidth() * 0.5f;
        // The swash runs 3.5 px below the baseline, starting 6 px left of the word and rising 6 px
        // as it ends 10 px past it.
        auto baseY = centre.y + capHeight * 0.5f + 3.5f;

        juce::Path swash;
        swash.startNewSubPath (left - 6.0f, baseY + 1.5f);
        swash.cubicTo (left + 30.0f, baseY + 4.0f, right - 30.0f, baseY - 1.5f, right + 10.0f, baseY - 6.0f);
        juce::Path swashOutline;
        juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (swashOutline, swash);
        // The stroked outline joins the word's path, so one shadow pass and one gold fill cover
        // both.
        word.addPath (swashOutline);

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillPath (word, juce::AffineTransform::translation (0.0f, 0.6f));
        g.setColour (Artwork::legendGold);
        g.fillPath (word);
    }

    void drawModelPlate (juce::Graphics& g, juce::Point<float> centreLeft)
    {
        // A 104 × 24 plate whose left edge is at the given x, centred vertically on the given y.
        auto plate = juce::Rectangle<float> (centreLeft.x, centreLeft.y - 12.0f, 104.0f, 24.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (plate.translated (0.0f, 0.55f), 3.0f, 1.0f);
        g.setColour (Artwork::legendGold);
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);

        drawLegendText (g, "MODEL", { plate.getX() + 7.0f, plate.getCentreY() }, 7.0f,
                        juce::Justification::left, 0.08f);
        drawLegendText (g, withMinusSigns ("OB-25"), { plate.getRight() - 8.0f, plate.getCentreY() }, 10.0f,
                        juce::Justification::right, 0.04f);
    }

    void drawPrint (juce::Graphics& g)
    {
        // Top row: the meter mode selector.
        auto lampCentre = [] (int i) { return vuModeLampBounds[i].getCentre(); };
        // The label is right-aligned to end 28 px left of the first lamp's centre; each mode
        // legend starts 24 px right of its lamp.
        drawLegendText (g, "VU-MODE:", { lampCentre (0).x - 28.0f, lampCentre (0).y }, legendCapHeight,
                        juce::Justification::right);

        const char* modeLegends[] = { "IN", "OUT", "OUT-IN" };

        for (int i = 0; i < 3; ++i)
            drawLegendText (g, modeLegends[i], { lampCentre (i).x + 24.0f, lampCentre (i).y }, lampLegendCapHeight,
                            juce::Justification::left);

        drawSmallKnobScale (g, trimKnobBounds, "TRIM");
        drawSmallKnobScale (g, crosstalkKnobBounds, "X-TALK");

        for (auto& knob : bigKnobs)
            drawBigKnobScale (g, knob);

        auto relaxed = relaxedLampBounds.getCentre();
        drawLegendText (g, "RELAXED", { relaxed.x, relaxed.y + 29.0f }, lampLegendCapHeight);

        // Bottom row: model plate, maker's logotype, and the word the version number follows.
        auto version = versionLabelBounds;
        auto rowY = version.getCentreY();
        // The whole bottom row shares the vertical centre of the version label's bounds.
        drawModelPlate (g, { 24.0f, rowY });
        drawLogotype (g, { panelBounds.getCentreX(), rowY - 3.0f });
        drawLegendText (g, "VERSION", { version.getX() - 5.0f, rowY }, versionCapHeight,
                        juce::Justification::right);

        // The panel's edge: a soft dark rim with a faint highlight along the top.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // Reducing by half a pixel puts the 1 px stroke on pixel centres just inside the panel
        // edge.
        g.drawRoundedRectangle (panelBounds.reduced (0.5f), panelCornerRadius, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawHorizontalLine (5, panelBounds.getX() + 3.0f, panelBounds.getRight() - 3.0f);
    }

    //==============================================================================
    void fillSoftShadow (juce::Graphics& g, const juce::Path& shape, float spread, float opacity,
                         juce::Point<float> offset)
    {
        // A blur built from a stack of outlines of decreasing width: cheap, smooth and exact.
        constexpr int layers = 8;
        // Each of the eight layers carries an eighth of the opacity. The band nearest the shape is
        // covered by every layer and the outermost band by one, so darkness falls off outwards
        // over the spread.
        g.setColour (juce::Colours::black.withAlpha (opacity / (float) layers));

        for (int i = layers; i >= 1; --i)
        {
            juce::Path grown;
            // A stroke of width w reaches w/2 past the outline, so layer i extends spread × i / 8
            // beyond the shape.
            juce::PathStrokeType (spread * 2.0f * (float) i / (float) layers, juce::PathStrokeType::curved,
                                  juce::PathStrokeType::rounded).createStrokedPath (grown, shape);
            grown.addPath (shape);
            // With the shape added and non-zero winding, the overlap of stroke and interior fills
            // solid instead of cancelling.
            grown.setUsingNonZeroWinding (true);
            g.fillPath (grown, juce::AffineTransform::translation (offset));
        }
    }

    void drawShadows (juce::Graphics& g)
    {
        juce::Path bezel;
        bezel.addRoundedRectangle (bezelOuter, 6.0f);
        // Every shadow offset points down and to the right, away from the light at the upper left;
        // larger parts get a wider spread and offset.
        fillSoftShadow (g, bezel, 5.0f, 0.5f, { 1.2f, 2.4f });

        for (auto& knob : bigKnobs)
        {
            juce::Path ring;
            ring.addEllipse (juce::Rectangle<float> (ringShadowRadius * 2.0f, ringShadowRadius * 2.0f).withCentre (knob.bounds.getCentre()));
            fillSoftShadow (g, ring, 6.0f, 0.6f, { 1.6f, 3.2f });
        }

        for (auto bounds : { trimKnobBounds, crosstalkKnobBounds })
        {
            juce::Path body;
            body.addEllipse (juce::Rectangle<float> (smallBodyRadius * 2.0f, smallBodyRadius * 2.0f).withCentre (bounds.getCentre()));
            fillSoftShadow (g, body, 3.5f, 0.6f, { 1.0f, 2.2f });
        }

        for (auto bounds : { vuModeLampBounds[0], vuModeLampBounds[1], vuModeLampBounds[2], relaxedLampBounds })
        {
            juce::Path lamp;
            lamp.addEllipse (juce::Rectangle<float> (lampBezelRadius * 2.0f, lampBezelRadius * 2.0f).withCentre (bounds.getCentre()));
            fillSoftShadow (g, lamp, 3.0f, 0.55f, { 0.8f, 1.8f });
        }
    }

    void drawBezel (juce::Graphics& g)
    {
        auto window = meterWindow.toFloat();

        juce::Path body;
        body.addRoundedRectangle (bezelOuter, 6.0f);
        // The bezel body darkens from top to bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff19191a), 0.0f, bezelOuter.getY(),
                                                 juce::Colour (0xff050506), 0.0f, bezelOuter.getBottom(), false));
        g.fillPath (body);

        // Chamfer falling into the window: the lower edge faces the light, the upper one turns away.
        auto chamfer = window.expanded (4.0f, 4.0f);
        auto face = [&] (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d, juce::Colour colour)
        {
            juce::Path p;
            p.startNewSubPath (a);
            p.lineTo (b);
            p.lineTo (c);
            p.lineTo (d);
            p.closeSubPath();
            g.setColour (colour);
            g.fillPath (p);
        };

        // The four trapezoids share their diagonal edges: top darkest, bottom lightest, left and
        // right in between.
        face (chamfer.getTopLeft(), chamfer.getTopRight(), window.getTopRight(), window.getTopLeft(), juce::Colour (0xff020202));
        face (chamfer.getBottomLeft(), chamfer.getBottomRight(), window.getBottomRight(), window.getBottomLeft(), juce::Colour (0xff25241f));
        face (chamfer.getTopLeft(), chamfer.getBottomLeft(), window.getBottomLeft(), window.getTopLeft(), juce::Colour (0xff080808));
        face (chamfer.getTopRight(), chamfer.getBottomRight(), window.getBottomRight(), window.getTopRight(), juce::Colour (0xff161513));

        // A bright lip where the bezel's face meets the chamfer, and a soft rim on the outside.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        // Drawn half a pixel outside the chamfer so it lies on the bezel face rather than on the
        // sloping edge.
        g.drawRect (chamfer.expanded (0.5f), 0.8f);

        juce::Path rim;
        rim.addRoundedRectangle (bezelOuter.reduced (0.5f), 5.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.17f), 0.0f, bezelOuter.getY(),
                                                 juce::Colours::white.withAlpha (0.02f), 0.0f, bezelOuter.getBottom(), false));
        g.strokePath (rim, juce::PathStrokeType (0.9f));

        // Four small screws hold the bezel.
        for (auto corner : { bezelOuter.getTopLeft(), bezelOuter.getTopRight(), bezelOuter.getBottomLeft(), bezelOuter.getBottomRight() })
        {
            // Each screw sits 6.5 px in from its corner towards the window, along both axes.
            auto centre = corner + juce::Point<float> (corner.x < window.getCentreX() ? 6.5f : -6.5f,
                                                       corner.y < window.getCentreY() ? 6.5f : -6.5f);
            auto head = juce::Rectangle<float> (6.0f, 6.0f).withCentre (centre);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55534f), head.getX(), head.getY(),
                                                     juce::Colour (0xff121212), head.getRight(), head.getBottom(), false));
            g.fillEllipse (head);
            g.setColour (juce::Colour (0xff050505));
            // The slot runs from 60 to 240 degrees through the centre, a diagonal 4.8 px long.
            g.drawLine (juce::Line<float> (polar (centre, 2.4f, 60.0f), polar (centre, 2.4f, 240.0f)), 0.9f);
        }
    }

    //==============================================================================
    /** Brushed-gold knob cap: turned on a lathe, so the grain runs in circles and the light
        shows as a bow tie pointing towards the lamp. */
    Rgba capPixel (float dx, float dy)
    {
        auto r = std::hypot (dx, dy);

        if (r > capRadius)
            return {};

        // At the exact centre the direction is set to zero instead of dividing by zero; there,
        // towardsLight is 0 and across is 1.
        auto ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;
        auto towardsLight = ux * lightDirection.x + uy * lightDirection.y;
        // towardsLight is the cosine between the pixel's direction from the centre and the light.
        // The lobe is |cos|^5, bright both towards the light and opposite it, which gives the bow
        // tie.
        auto lobe = std::pow (towardsLight * towardsLight, 2.5f);
        // This is sin^8, darkest at right angles to the light, which narrows the bow tie's knot.
        auto across = std::pow (1.0f - towardsLight * towardsLight, 4.0f);
        // Both noise terms vary only with radius, so the brushing forms concentric rings.
        auto grain = (valueNoise (r * 2.7f, 0.5f, 303u) - 0.5f) + 0.6f * (valueNoise (r * 9.0f, 7.5f, 304u) - 0.5f);

        auto dark = Rgba::rgb (112, 80, 36);
        auto body = Rgba::rgb (190, 148, 78);
        auto bright = Rgba::rgb (252, 228, 164);

        auto c = mix (body, dark, 0.55f * across);
        c = mix (c, bright, 0.78f * lobe);
        c = c.scaled (1.0f + 0.10f * grain);

        // A turned centre spot.
        if (r < 3.0f)
            c = c.scaled (0.92f + 0.03f * r);

        return c.withAlpha (1.0f);
    }

    /** Small black knob: a glossy top and a fluted skirt. */
    Rgba smallBodyPixel (float dx, float dy)
    {
        constexpr int flutes = 28;
        constexpr float topRadius = 19.3f;
        auto r = std::hypot (dx, dy);

        if (r > smallBodyRadius)
            return {};

        auto ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;

        if (r > topRadius)
        {
            // atan2(dx, −dy) measures the angle clockwise from up, as polar() does, scaled so each
            // of the 28 flutes spans one unit; phase is the position within it.
            auto around = std::atan2 (dx, -dy) * (float) flutes / juce::MathConstants<float>::twoPi;
            auto phase = around - std::floor (around);
            auto flute = std::sin (phase * juce::MathConstants<float>::twoPi);
            auto facing = -(ux * lightDirection.x + uy * lightDirection.y);
            // The skirt is brighter on the side facing the light (facing near −1) and darker away
            // from it, with the flute ripple on top.
            auto level = 0.05f + 0.07f * (1.0f - facing) + 0.05f * flute;
            return Rgba { level, level, level * 1.05f, 1.0f };
        }

        // Gloss: a soft reflection of the lamp on the upper left of the domed top.
        auto hx = dx + 6.0f, hy = dy + 7.0f;
        // A Gaussian highlight centred 6 px left of and 7 px above the knob's centre.
        auto gloss = std::exp (-(hx * hx + hy * hy) / 40.0f);
        // A rim highlight fades in over the last 1.6 px of the top, only on the half whose outward
        // direction points towards the light.
        auto edge = smoothstep (topRadius - 1.6f, topRadius, r) * juce::jmax (0.0f, ux * lightDirection.x + uy * lightDirection.y);
        auto level = 0.045f + 0.035f * (1.0f - r / topRadius) + 0.32f * gloss + 0.25f * edge;
        return Rgba { level, level, level * 1.04f, 1.0f };
    }

    /** An unlit lamp: a dark amber lens in a black-chrome bezel. */
    Rgba unlitLampPixel (float dx, float dy)
    {
        auto r = std::hypot (dx, dy);

        if (r > lampBezelRadius)
            return {};

        auto ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;

        if (r > lampLensRadius)
        {
            // Rounded bezel: the normal leans out from the lens towards the rim.
            auto t = (r - lampLensRadius) / (lampBezelRadius - lampLensRadius);
            // Across the bezel t runs 0 to 1, so lean runs −0.8 to +0.8. The inner half tilts
            // towards the lens and the outer half away from it.
            auto lean = (t - 0.5f) * 1.6f;
            auto nx = ux * lean, ny = uy * lean, nz = 1.0f;
            auto length = std::sqrt (nx * nx + ny * ny + nz * nz);
            // The light vector is the horizontal direction scaled by lightElevation plus 0.75
            // upwards. The negative results on the shadowed side are cut to zero.
            auto lit = juce::jmax (0.0f, (nx * lightDirection.x * lightElevation + ny * lightDirection.y * lightElevation + nz * 0.75f) / length);
            // Cubing sharpens the highlight; levels stay between 0.06 and 0.34.
            auto level = 0.06f + 0.28f * std::pow (lit, 3.0f);
            return Rgba { level, level, level * 1.03f, 1.0f };
        }

        // The lens darkens from a brighter amber at its centre to near black at its edge.
        auto lens = mix (Rgba::rgb (92, 50, 8), Rgba::rgb (34, 16, 4), smoothstep (0.0f, lampLensRadius, r));

        // The dome reflects the room above, and light leaking through glows at the lower right.
        auto sx = dx + 5.0f, sy = dy + 5.5f;
        auto spot = std::exp (-(sx * sx + sy * sy) / 7.0f);
        auto glowX = dx - 6.0f, glowY = dy - 6.5f;
        // The specular spot is small and sits at the upper left, (−5, −5.5); the glow is wider and
        // sits at the lower right, (+6, +6.5).
        auto leak = std::exp (-(glowX * glowX + glowY * glowY) / 30.0f);
        auto c = mix (lens, Rgba::rgb (150, 82, 14), 0.35f * leak);
        c = mix (c, Rgba::rgb (255, 240, 210), 0.6f * spot);
        return c.withAlpha (1.0f);
    }

    void shadeAround (juce::Image& layer, juce::Point<float> centre, float radius,
                      Rgba (*pixel) (float, float))
    {
        // A square 2 px wider than the part's diameter, rounded out to whole pixels, so the
        // anti-aliased rim is covered.
        auto area = juce::Rectangle<float> (radius * 2.0f + 2.0f, radius * 2.0f + 2.0f).withCentre (centre).getSmallestIntegerContainer();
        // The pixel function receives coordinates relative to the part's centre, which is how
        // capPixel and the others test their radius.
        shade (layer, area, supersampling, [=] (float x, float y) { return pixel (x - centre.x, y - centre.y); });
    }

    /** How much of a pixel is left of the panel once the meter window is cut out: nothing
        inside the window, half along its one-pixel soft edge, all of it elsewhere. */
    float windowMask (int x, int y)
    {
        auto w = meterWindow;

        if (w.contains (x, y))
            return 0.0f;

        // The ring one pixel outside the window is the soft edge.
        auto edge = w.expanded (1, 1);

        if (! edge.contains (x, y))
            return 1.0f;

        // The ring's right column is at edge.getRight() − 1. For a window spanning x = 100 to 199,
        // the ring columns are 99 and 200.
        auto onVertical = x == edge.getX() || x == edge.getRight() - 1;
        auto onHorizontal = y == edge.getY() || y == edge.getBottom() - 1;
        // The four corner pixels of the ring touch the window only diagonally, so they keep more
        // alpha, 0.75.
        return onVertical && onHorizontal ? 0.75f : 0.5f;
    }
}

namespace Artwork
{
    juce::Image drawBackground()
    {
        auto panel = blank (panelWidth, panelHeight);
        // The leather fills the base image, with transparent pixels outside the rounded panel.
        shade (panel, panel.getBounds(), 2, leatherPixel);

        // Print, then shadows, then bezel: the shadows darken lettering near the knobs, and the
        // bezel covers its own shadow.
        composite (panel, drawSupersampled (panelWidth, panelHeight, supersampling, [] (juce::Graphics& g)
        {
            drawPrint (g);
            drawShadows (g);
            drawBezel (g);
        }));

        // The hardware is shaded on its own transparent layer and composited as a whole over the
        // printed panel.
        auto hardware = blank (panelWidth, panelHeight);

        for (auto& knob : bigKnobs)
            shadeAround (hardware, knob.bounds.getCentre(), capRadius, capPixel);

        for (auto bounds : { trimKnobBounds, crosstalkKnobBounds })
            shadeAround (hardware, bounds.getCentre(), smallBodyRadius, smallBodyPixel);

        for (auto bounds : { vuModeLampBounds[0], vuModeLampBounds[1], vuModeLampBounds[2], relaxedLampBounds })
            shadeAround (hardware, bounds.getCentre(), lampBezelRadius, unlitLampPixel);

        composite (panel, hardware);
        // The window is cut last, so it also removes leather, print and bezel inside it.
        multiplyAlpha (panel, windowMask);
        return panel;
    }
}
