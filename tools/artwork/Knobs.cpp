#include "Artwork.h"
#include "PanelGeometry.h"
#include "Raster.h"

using namespace Raster;
using namespace PanelGeometry;

namespace
{
    constexpr int supersampling = 4;

    /** Radius of the lit lens in panel pixels: just inside the printed lens, whose bezel ring
        then stays visible around it. */
    constexpr float litLensRadius = lampLensRadius - 0.6f;

    /** Light falls from the upper left, as on a desk under a lamp. */
    struct Light
    {
        float x = -0.36f, y = -0.68f, z = 0.64f;
    };

    const Light light;

    float lambert (float nx, float ny, float nz)
    {
        auto length = std::sqrt (nx * nx + ny * ny + nz * nz);
        return juce::jmax (0.0f, (nx * light.x + ny * light.y + nz * light.z) / length);
    }

    float specular (float nx, float ny, float nz, float shininess)
    {
        // Half-way vector between the light and a viewer straight in front of the panel.
        auto hx = light.x, hy = light.y, hz = light.z + 1.0f;
        auto hLength = std::sqrt (hx * hx + hy * hy + hz * hz);
        auto nLength = std::sqrt (nx * nx + ny * ny + nz * nz);
        auto d = juce::jmax (0.0f, (nx * hx + ny * hy + nz * hz) / (hLength * nLength));
        return std::pow (d, shininess);
    }

    float distanceToSegment (float px, float py, float ax, float ay, float bx, float by)
    {
        auto dx = bx - ax, dy = by - ay;
        auto t = clamp01 (((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
        return std::hypot (px - (ax + t * dx), py - (ay + t * dy));
    }

    //==============================================================================
    /** One frame of a big knob: a knurled, warm-grey bezel ring around a see-through centre
        with a black pointer. The knurling turns with the pointer; the light stays put. */
    Rgba bigKnobPixel (float x, float y, float angleDegrees)
    {
        constexpr float centre = (float) bigFrameSize * 0.5f;
        constexpr int knurlTeeth = 56;
        constexpr float pointerHalfWidth = 1.5f;
        const auto metal = Rgba::rgb (214, 208, 196);

        auto dx = x - centre, dy = y - centre;
        auto r = std::hypot (dx, dy);
        auto ux = r > 0.0f ? dx / r : 0.0f;
        auto uy = r > 0.0f ? dy / r : 0.0f;

        auto angle = juce::degreesToRadians (angleDegrees);
        auto px = std::sin (angle), py = -std::cos (angle);

        // The pointer, painted on the cap.
        if (distanceToSegment (dx, dy, px * bigPointerStart, py * bigPointerStart,
                               px * bigPointerEnd, py * bigPointerEnd) < pointerHalfWidth)
            return Rgba::rgb (17, 15, 13);

        if (r < bigRingInner)
        {
            // The ring shades the cap just inside it, most on the side facing the light.
            auto facing = juce::jmax (0.0f, -(ux * light.x + uy * light.y));
            auto depth = smoothstep (bigRingInner - 3.0f, bigRingInner, r);
            return Rgba::rgb (0, 0, 0, depth * (0.18f + 0.32f * facing));
        }

        // Knurl teeth: 'phase' runs 0..1 across one tooth, measured in the knob's own rotation.
        auto around = std::atan2 (dx, -dy) - angle;
        auto teeth = around * (float) knurlTeeth / juce::MathConstants<float>::twoPi;
        auto phase = teeth - std::floor (teeth);
        auto toothHeight = 1.0f - std::abs (phase * 2.0f - 1.0f);
        auto outerRadius = bigRingOuter - 1.1f + 1.1f * toothHeight;

        if (r > outerRadius)
            return {};

        auto tx = -uy, ty = ux;   // tangent, clockwise
        float brightness = 0.0f;

        if (r < bigRingInner + 1.0f)
        {
            // Inner wall falling towards the cap.
            brightness = 0.18f + 0.4f * lambert (-ux, -uy, 0.6f);
        }
        else if (r < 38.4f)
        {
            // Flat top face, turned on a lathe: crisp concentric tool marks and the bow-tie
            // highlight that such a surface throws towards the light and away from it.
            auto marks = std::sin (r * 9.0f) * 0.5f + (valueNoise (r * 14.0f, 0.5f, 911u) - 0.5f);
            auto towardsLight = ux * light.x + uy * light.y;
            auto lobe = std::pow (towardsLight * towardsLight, 2.0f);
            brightness = 0.42f + 0.62f * lobe + 0.07f * marks + 0.08f * towardsLight;
        }
        else if (r < 39.6f)
        {
            // Chamfer onto the skirt: a bright cut edge.
            brightness = 0.45f + 0.7f * lambert (ux, uy, 0.55f) + 0.7f * specular (ux, uy, 0.55f, 16.0f);
        }
        else
        {
            // The knurled skirt: each tooth has two flanks tilted along the tangent, bright where
            // a flank faces the light and dark in the grooves.
            auto flank = phase < 0.5f ? 1.0f : -1.0f;
            auto nx = ux * 0.75f + tx * flank * 0.65f;
            auto ny = uy * 0.75f + ty * flank * 0.65f;
            brightness = 0.12f + 0.8f * lambert (nx, ny, 0.35f) + 0.75f * specular (nx, ny, 0.35f, 14.0f);
            brightness *= 0.55f + 0.45f * toothHeight;
        }

        return { metal.r * brightness, metal.g * brightness, metal.b * brightness, 1.0f };
    }

    /** One frame of a small knob: only a cream pointer line, drawn over the black knob body
        printed on the panel. */
    Rgba smallKnobPixel (float x, float y, float angleDegrees)
    {
        constexpr float centre = (float) smallFrameSize * 0.5f;
        constexpr float halfWidth = 1.05f;

        auto angle = juce::degreesToRadians (angleDegrees);
        auto ex = std::sin (angle) * (smallPointerEnd - halfWidth);
        auto ey = -std::cos (angle) * (smallPointerEnd - halfWidth);

        if (distanceToSegment (x - centre, y - centre, 0.0f, 0.0f, ex, ey) < halfWidth)
            return Rgba::rgb (185, 182, 161);

        return {};
    }

    juce::Image drawStrip (int frameSize, float startAngle, float endAngle,
                           Rgba (*pixel) (float, float, float))
    {
        auto strip = blank (frameSize, frameSize * numFrames);

        for (int frame = 0; frame < numFrames; ++frame)
        {
            auto angle = frameAngle (frame, startAngle, endAngle);
            auto top = (float) (frame * frameSize);

            shade (strip, { 0, frame * frameSize, frameSize, frameSize }, supersampling,
                   [=] (float x, float y) { return pixel (x, y - top, angle); });
        }

        return strip;
    }
}

namespace Artwork
{
    juce::Image drawBigKnobStrip()
    {
        return drawStrip (bigFrameSize, bigKnobStartAngle, bigKnobEndAngle, bigKnobPixel);
    }

    juce::Image drawSmallKnobStrip()
    {
        return drawStrip (smallFrameSize, smallKnobStartAngle, smallKnobEndAngle, smallKnobPixel);
    }

    juce::Image drawLamp()
    {
        auto lamp = blank (lampSize, lampSize);
        constexpr float centre = (float) lampSize * 0.5f;

        // The editor stretches the image over its lamp button; work in panel pixels so that the
        // lit lens fills the printed lens and no more, and its reflection sits where the unlit
        // lens shows its own.
        const auto toPanel = lampScale();

        shade (lamp, lamp.getBounds(), supersampling, [=] (float x, float y)
        {
            auto dx = (x - centre) * toPanel, dy = (y - centre) * toPanel;
            auto r = std::hypot (dx, dy);

            const auto hot = Rgba::rgb (255, 246, 190);
            const auto core = Rgba::rgb (255, 206, 18);
            const auto rim = Rgba::rgb (246, 160, 6);
            const auto glow = Rgba::rgb (255, 150, 10);

            if (r < litLensRadius)
            {
                auto colour = r < 9.5f ? mix (hot, core, smoothstep (0.0f, 9.5f, r))
                                       : mix (core, rim, smoothstep (9.5f, litLensRadius, r));

                // The lens catches a small reflection of the room above and to the left.
                auto sx = dx + 5.0f, sy = dy + 5.5f;
                auto spot = std::exp (-(sx * sx + sy * sy) / 7.0f);
                return mix (colour, Rgba::rgb (255, 252, 235), 0.55f * spot);
            }

            // Light spilling over the bezel and onto the panel: faint enough that the bezel's
            // dark ring still shows around the lit lens.
            auto outer = centre * toPanel;
            auto t = (r - litLensRadius) / (outer - litLensRadius);
            auto alpha = t >= 1.0f ? 0.0f : 0.34f * std::exp (-3.5f * t) * (1.0f - t * t);
            return glow.withAlpha (alpha);
        });

        return lamp;
    }
}
