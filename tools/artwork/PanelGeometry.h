#pragma once

#include "editor/PanelLayout.h"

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

    /** The opening in the background through which the meter is seen (pixels 98..388 x 82..170).
        With its one-pixel soft edge it ends inside the area the Bypass glass covers as the editor
        fits the glass into its button, so no strip of bright scale shows past the glass. */
    const juce::Rectangle<int> meterWindow { 98, 82, 291, 89 };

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
    constexpr float designWidth  = (float) PanelLayout::designWidth;
    constexpr float designHeight = (float) PanelLayout::designHeight;

    /** Maps a point of the editor's design space onto the panel images. */
    inline juce::AffineTransform designToPanel()
    {
        auto toDesign = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .getTransformToFit ({ 0.0f, 0.0f, (float) panelWidth, (float) panelHeight },
                                                { 0.0f, 0.0f, designWidth, designHeight });
        return toDesign.inverted();
    }

    inline juce::Rectangle<float> fromDesign (juce::Rectangle<float> designBounds)
    {
        return designBounds.transformedBy (designToPanel());
    }

    inline juce::Rectangle<float> fromDesign (juce::Rectangle<int> designBounds)
    {
        return fromDesign (designBounds.toFloat());
    }

    // The editor's controls on the panel images.
    const juce::Rectangle<float> driveKnobBounds        = fromDesign (PanelLayout::driveKnob);
    const juce::Rectangle<float> outputKnobBounds       = fromDesign (PanelLayout::outputKnob);
    const juce::Rectangle<float> asymmetryKnobBounds    = fromDesign (PanelLayout::asymmetryKnob);
    const juce::Rectangle<float> freqResponseKnobBounds = fromDesign (PanelLayout::freqResponseKnob);
    const juce::Rectangle<float> trimKnobBounds         = fromDesign (PanelLayout::trimKnob);
    const juce::Rectangle<float> crosstalkKnobBounds    = fromDesign (PanelLayout::crosstalkKnob);
    const juce::Rectangle<float> relaxedLampBounds      = fromDesign (PanelLayout::relaxedButton);
    const juce::Rectangle<float> vuModeLampBounds[3]    = { fromDesign (PanelLayout::vuModeLamp (0)),
                                                            fromDesign (PanelLayout::vuModeLamp (1)),
                                                            fromDesign (PanelLayout::vuModeLamp (2)) };
    const juce::Rectangle<float> needleBounds           = fromDesign (PanelLayout::vuNeedle);
    const juce::Rectangle<float> glassBounds            = fromDesign (PanelLayout::bypassButton);

    /** The version read-out, which the editor places in window pixels of its window. */
    constexpr float windowScale = PanelLayout::scale;
    const juce::Rectangle<float> versionLabelBounds =
        fromDesign (PanelLayout::versionLabel (PanelLayout::windowWidth, PanelLayout::windowHeight).toFloat()
                        / windowScale);

    //==============================================================================
    // Filmstrips.

    constexpr int numFrames = PanelLayout::filmstripFrames;
    constexpr int bigFrameSize = 100;
    constexpr int smallFrameSize = 32;
    constexpr int lampSize = 51;

    /** Radii in panel pixels of a lamp's printed lens and its bezel ring. */
    constexpr float lampLensRadius = 15.0f;
    constexpr float lampBezelRadius = 19.5f;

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
