#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  Where things sit on the panel artwork, in pixels of the 486 x 666 images.

    The editor lays its controls out in a 608 x 832 design space and draws each full-panel
    image into that whole area, centred and scaled to fit. Every knob cap, lamp and small knob
    body printed on the background is placed by mapping the control's design-space bounds back
    through that same fit, so the moving parts drawn by the editor land exactly on them.
*/
namespace PanelGeometry
{
    constexpr int panelWidth  = 486;
    constexpr int panelHeight = 666;

    /** The panel itself; the pixels outside it stay transparent. */
    const juce::Rectangle<float> panelBounds { 3.0f, 4.0f, 481.0f, 659.0f };
    constexpr float panelCornerRadius = 2.5f;

    /** The opening in the background through which the meter is seen (pixels 98..389 x 82..173). */
    const juce::Rectangle<int> meterWindow { 98, 82, 292, 92 };

    /** The ivory scale card behind the window (pixels 85..399 x 74..180). */
    const juce::Rectangle<int> scaleCard { 85, 74, 315, 107 };

    /** The meter's marks and where their centres fall, left to right. */
    struct ScaleMark
    {
        const char* legend;
        float x;
        bool inRedZone;
    };

    const std::array<ScaleMark, 10> scaleMarks { {
        { "-20", 114.0f, false },
        { "-10", 152.9f, false },
        { "-7",  177.4f, false },
        { "-5",  198.7f, false },
        { "-3",  225.5f, false },
        { "-1",  259.8f, false },
        { "0",   281.5f, false },
        { "+1",  303.0f, true },
        { "+2",  328.8f, true },
        { "+3",  357.4f, true },
    } };

    /** Where zero signal amplitude would sit; the marks are linear in amplitude from here. */
    constexpr float scaleZeroAmplitudeX = 95.4f;

    //==============================================================================
    constexpr float designWidth  = 608.0f;
    constexpr float designHeight = 832.0f;

    /** Maps a point of the editor's design space onto the panel images. */
    inline juce::AffineTransform designToPanel()
    {
        auto toDesign = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .getTransformToFit ({ 0.0f, 0.0f, (float) panelWidth, (float) panelHeight },
                                                { 0.0f, 0.0f, designWidth, designHeight });
        return toDesign.inverted();
    }

    inline juce::Rectangle<float> fromDesign (float x, float y, float w, float h)
    {
        return juce::Rectangle<float> (x, y, w, h).transformedBy (designToPanel());
    }

    // Design-space bounds of the editor's controls.
    const juce::Rectangle<float> driveKnobBounds        = fromDesign (76.0f, 296.0f, 185.0f, 185.0f);
    const juce::Rectangle<float> outputKnobBounds       = fromDesign (349.0f, 296.0f, 185.0f, 185.0f);
    const juce::Rectangle<float> asymmetryKnobBounds    = fromDesign (76.0f, 549.0f, 185.0f, 185.0f);
    const juce::Rectangle<float> freqResponseKnobBounds = fromDesign (349.0f, 549.0f, 185.0f, 185.0f);
    const juce::Rectangle<float> trimKnobBounds         = fromDesign (27.0f, 149.0f, 58.0f, 58.0f);
    const juce::Rectangle<float> crosstalkKnobBounds    = fromDesign (530.0f, 149.0f, 58.0f, 58.0f);
    const juce::Rectangle<float> relaxedLampBounds      = fromDesign (265.0f, 494.0f, 74.0f, 74.0f);
    const juce::Rectangle<float> vuModeLampBounds[3]    = { fromDesign (188.0f, 11.0f, 74.0f, 74.0f),
                                                            fromDesign (286.0f, 11.0f, 74.0f, 74.0f),
                                                            fromDesign (384.0f, 11.0f, 74.0f, 74.0f) };
    const juce::Rectangle<float> needleBounds           = fromDesign (118.0f, 99.0f, 365.0f, 94.0f);
    const juce::Rectangle<float> glassBounds            = fromDesign (121.0f, 99.0f, 367.0f, 118.0f);

    /** The version read-out, which the editor places in window pixels of its 328 x 449 window. */
    constexpr float windowScale = 0.54f;
    const juce::Rectangle<float> versionLabelBounds =
        fromDesign ((328.0f - 36.0f) / windowScale, (449.0f - 30.0f) / windowScale, 34.0f / windowScale, 18.0f / windowScale);

    //==============================================================================
    // Filmstrips.

    constexpr int numFrames = 144;
    constexpr int bigFrameSize = 100;
    constexpr int smallFrameSize = 32;
    constexpr int lampSize = 51;

    /** Pointer angles in degrees, clockwise from 12 o'clock, of the first and last frames. */
    constexpr float bigKnobStartAngle   = -134.0f;
    constexpr float bigKnobEndAngle     =  135.0f;
    constexpr float smallKnobStartAngle = -140.0f;
    constexpr float smallKnobEndAngle   =  143.0f;

    inline float frameAngle (int frame, float start, float end)
    {
        return start + (end - start) * (float) frame / (float) (numFrames - 1);
    }

    /** Radii in frame pixels of a big knob's bezel ring and pointer. */
    constexpr float bigRingInner = 33.0f;
    constexpr float bigRingOuter = 43.0f;
    constexpr float bigPointerStart = 2.0f;
    constexpr float bigPointerEnd = 32.0f;
    constexpr float smallPointerEnd = 13.5f;

    /** How many panel pixels one frame pixel covers once the editor stretches a frame over its knob. */
    inline float bigFrameScale()    { return driveKnobBounds.getWidth() / (float) bigFrameSize; }
    inline float smallFrameScale()  { return trimKnobBounds.getWidth() / (float) smallFrameSize; }
    inline float lampScale()        { return relaxedLampBounds.getWidth() / (float) lampSize; }
}
