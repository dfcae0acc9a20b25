#include "Artwork.h"
#include "PanelGeometry.h"
#include "Raster.h"

using namespace Raster;
using namespace PanelGeometry;

namespace
{
    constexpr int supersampling = 4;

    const juce::Colour scaleInk { 0xff1c1712 };
    const juce::Colour scaleRed { 0xffc0231b };

    // Vertical layout of the scale card, in panel pixels. The ticks point inwards at the row
    // of numerals from two scale lines; the red bands lie outside the lines. The lower scale
    // line sits where the needle's lower end stops (the needle spans design y 99 to 193, panel
    // y 79.2 to 154.5), so the needle ends level with the lower ticks.
    constexpr float upperBandTop = 96.0f, upperBandBottom = 99.5f;
    constexpr float upperLineY = 101.6f;
    constexpr float upperMajorEnd = 114.0f, upperMinorEnd = 108.0f;
    constexpr float numeralCentreY = 127.0f, numeralCapHeight = 9.0f;
    constexpr float lowerLineY = 153.8f;
    constexpr float lowerMajorEnd = 140.0f, lowerMinorEnd = 146.5f;
    constexpr float lowerBandTop = 155.9f, lowerBandBottom = 159.4f;
    constexpr float legendCentreY = 164.8f, legendCapHeight = 7.5f;
    constexpr float lineThickness = 1.2f;
    constexpr float majorTickWidth = 1.6f, minorTickWidth = 1.1f;

    constexpr float scaleLeft = 107.0f, scaleRight = 372.0f;

    /** Where a level in dB falls, interpolating linearly in amplitude between the two
        neighbouring printed marks. */
    float xForDecibels (float db)
    {
        static const float markDb[] = { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f };
        auto amplitude = std::pow (10.0f, db / 20.0f);

        for (size_t i = 0; i + 1 < scaleMarks.size(); ++i)
        {
            auto a0 = std::pow (10.0f, markDb[i] / 20.0f);
            auto a1 = std::pow (10.0f, markDb[i + 1] / 20.0f);

            if (amplitude <= a1 || i + 2 == scaleMarks.size())
                return scaleMarks[i].x + (scaleMarks[i + 1].x - scaleMarks[i].x) * (amplitude - a0) / (a1 - a0);
        }

        return scaleMarks.back().x;
    }

    void drawScalePrint (juce::Graphics& g)
    {
        auto redStart = scaleMarks[6].x;

        // Scale lines, black up to the 0 mark and red beyond it.
        for (auto lineY : { upperLineY, lowerLineY })
        {
            g.setColour (scaleInk);
            g.fillRect (juce::Rectangle<float> (scaleLeft, lineY - lineThickness * 0.5f, redStart - scaleLeft, lineThickness));
            g.setColour (scaleRed);
            g.fillRect (juce::Rectangle<float> (redStart, lineY - lineThickness * 0.5f, scaleRight - redStart, lineThickness));
        }

        // The red bands of the overload zone.
        g.setColour (scaleRed);
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (redStart, upperBandTop, scaleRight, upperBandBottom));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (redStart, lowerBandTop, scaleRight, lowerBandBottom));

        auto tick = [&] (float x, float width, float upperEnd, float lowerEnd, juce::Colour colour)
        {
            g.setColour (colour);
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x - width * 0.5f, upperLineY, x + width * 0.5f, upperEnd));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x - width * 0.5f, lowerEnd, x + width * 0.5f, lowerLineY));
        };

        // Short intermediate marks.
        for (auto db : { -15.0f, -6.0f, -4.0f, -2.0f, 0.5f, 1.5f, 2.5f })
            tick (xForDecibels (db), minorTickWidth, upperMinorEnd, lowerMinorEnd, db > 0.0f ? scaleRed : scaleInk);

        for (auto& mark : scaleMarks)
        {
            auto colour = mark.inRedZone ? scaleRed : scaleInk;
            tick (mark.x, majorTickWidth, upperMajorEnd, lowerMajorEnd, colour);

            g.setColour (colour);
            auto legend = juce::String (mark.legend).replace ("-", juce::String::charToString (0x2212));
            // Centre on the digits: a sign hangs to the left of the mark, as on a printed scale.
            auto digits = legend.trimCharactersAtStart (juce::String::charToString (0x2212) + "+");
            auto sign = legend.dropLastCharacters (digits.length());
            auto digitsWidth = Artwork::panelFont (numeralCapHeight).getStringWidthFloat (digits);
            Artwork::drawCentredText (g, digits, { mark.x, numeralCentreY }, numeralCapHeight);

            if (sign.isNotEmpty())
                Artwork::drawCentredText (g, sign, { mark.x - digitsWidth * 0.5f - 0.4f, numeralCentreY },
                                          numeralCapHeight, juce::Justification::right);
        }

        g.setColour (scaleInk);
        Artwork::drawCentredText (g, "VU", { 238.0f, legendCentreY }, legendCapHeight, juce::Justification::horizontallyCentred, 0.08f);
    }
}

namespace Artwork
{
    juce::Image drawScale()
    {
        auto image = blank (panelWidth, panelHeight);
        auto card = scaleCard.toFloat();
        auto centre = card.getCentre();

        // Ivory card, lit from behind: brightest in the middle and warmer towards the edges,
        // with a faint paper grain.
        shade (image, scaleCard, 2, [=] (float x, float y)
        {
            auto nx = (x - centre.x) / (card.getWidth() * 0.5f);
            auto ny = (y - centre.y) / (card.getHeight() * 0.5f);
            auto falloff = juce::jmin (1.0f, 0.55f * nx * nx + 0.75f * ny * ny);
            auto grain = fbm (x * 0.9f, y * 0.9f, 3, 4242u) - 0.5f;

            auto centreColour = Rgba::rgb (247, 238, 208);
            auto edgeColour = Rgba::rgb (222, 203, 158);
            auto colour = mix (centreColour, edgeColour, falloff);
            return colour.scaled (1.0f + 0.035f * grain);
        });

        auto print = drawSupersampled (panelWidth, panelHeight, supersampling, [&] (juce::Graphics& g)
        {
            // A thin frame around the card.
            g.setColour (juce::Colour (0xff5a4c3c));
            g.drawRect (card.reduced (0.5f), 1.0f);
            drawScalePrint (g);
        });

        composite (image, print);
        return image;
    }

    juce::Image drawGlass()
    {
        constexpr int width = 294, height = 94;
        constexpr float baseAlpha = 163.0f / 255.0f;
        constexpr float scratchAlphaGain = 6.0f / 255.0f;

        // Hairline scratches, drawn as a coverage mask.
        auto scratches = drawSupersampled (width, height, supersampling, [] (juce::Graphics& g)
        {
            constexpr int numScratches = 42;
            uint32_t seed = 1977u;
            auto next = [&seed] { seed = hash (seed + 0x9e3779b9u); return (float) (seed >> 8) / 16777216.0f; };

            for (int i = 0; i < numScratches; ++i)
            {
                auto x = next() * (float) width;
                auto y = next() * (float) height;
                auto length = 6.0f + 40.0f * next() * next();
                auto direction = -0.35f + 0.5f * next();     // mostly one way, as from wiping
                auto bend = (next() - 0.5f) * 6.0f;

                juce::Path p;
                auto ex = x + length * std::cos (direction), ey = y + length * std::sin (direction);
                p.startNewSubPath (x, y);
                p.quadraticTo ((x + ex) * 0.5f, (y + ey) * 0.5f + bend, ex, ey);

                g.setColour (juce::Colours::white.withAlpha (0.35f + 0.65f * next()));
                g.strokePath (p, juce::PathStrokeType (0.3f + 0.35f * next()));
            }
        });

        auto glass = blank (width, height);
        juce::Image::BitmapData out (glass, juce::Image::BitmapData::writeOnly);
        juce::Image::BitmapData mask (scratches, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Slightly lighter towards the top left, where the room's light falls on it.
                auto t = ((float) x / (float) width + (float) y / (float) height) * 0.5f;
                auto base = 13.0f - 8.0f * t;
                auto scratch = (float) reinterpret_cast<const juce::PixelARGB*> (mask.getPixelPointer (x, y))->getAlpha() / 255.0f;

                auto level = base + (105.0f - base) * scratch;
                auto alpha = baseAlpha + scratchAlphaGain * scratch;
                auto a = (juce::uint8) std::lround (alpha * 255.0f);
                auto c = (juce::uint8) std::lround (level * alpha);
                reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))->setARGB (a, c, c, c);
            }
        }

        return glass;
    }
}
