/*
 * Builds an opaque preview by stacking the panel images in the same order as the editor: the scale
 * card, then the needle, then the background, then one filmstrip frame for each knob and lamp,
 * then the version text. The needle has to come between the scale and the background, so it shows
 * only through the meter window. Each frame is cut from its vertical strip and stretched over the
 * control's bounds mapped from design space, so the preview shows where the editor's moving parts
 * land on the printed artwork.
 */
#include "Artwork.h"
#include "PanelGeometry.h"
#include "Raster.h"

using namespace PanelGeometry;

namespace
{
    // The needle's x position as a fraction of the needle area's width, measured in design space
    // from the area's left edge.
    constexpr float needleAtZeroVu = 0.641f;

    // Default frames: Drive starts at its lowest setting, every other knob at mid travel.
    constexpr int driveDefaultFrame = 0;
    constexpr int midFrame = 72;

    const juce::Colour versionColour = Artwork::legendGold.withMultipliedAlpha (0.75f);
    // The text is drawn in window pixels (see drawPreview), so the design-space height is
    // multiplied by windowScale to match.
    constexpr float versionFontHeight = 27.0f * windowScale;

    // Frames are stacked top to bottom in the strip, so frame n starts at row n * frameSize. With
    // a 100-pixel strip, frame 72 covers rows 7200..7299.
    void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameSize, int frame, juce::Rectangle<float> bounds)
    {
        auto image = strip.getClippedImage ({ 0, frame * frameSize, frameSize, frameSize });
        g.drawImageTransformed (image, juce::AffineTransform::scale (bounds.getWidth() / (float) frameSize,
                                                                     bounds.getHeight() / (float) frameSize)
                                           .translated (bounds.getPosition()));
    }

    void drawNeedle (juce::Graphics& g)
    {
        // Build the capsule as the needle component does, in its own coordinates, and map them
        // through the editor's design space onto the panel.
        const auto bounds = PanelLayout::vuNeedle.toFloat();
        const auto w = bounds.getWidth(), h = bounds.getHeight();
        // The capsule is e wide. A corner radius of e / 2 makes both ends fully round.
        auto e = w * PanelLayout::needleWidthFactor * 0.5f;

        juce::Path needle;
        needle.addRoundedRectangle (0.0f, 0.0f, e, h, e * 0.5f, e * 0.5f, true, true, true, true);
        // Moving the capsule left by half its width centres it on x = 0, so the later translation
        // places its centre line.
        needle.applyTransform (juce::AffineTransform::translation (-e * 0.5f, 0.0f));

        g.setColour (juce::Colour (PanelLayout::needleColour));
        g.fillPath (needle, juce::AffineTransform::translation (needleAtZeroVu * w + bounds.getX(), bounds.getY())
                                .followedBy (designToPanel()));
    }
}

namespace Artwork
{
    juce::Image drawPreview (const PanelImages& images)
    {
        // An RGB image has no alpha, and the black fill shows wherever the panel images are
        // transparent.
        juce::Image preview (juce::Image::RGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
        juce::Graphics g (preview);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.fillAll (juce::Colours::black);

        g.drawImageAt (images.scale, 0, 0);
        drawNeedle (g);
        g.drawImageAt (images.background, 0, 0);

        drawFrame (g, images.bigKnob, bigFrameSize, driveDefaultFrame, driveKnobBounds);

        // Drive starts at frame 0, while these three big knobs and the two small ones use
        // midFrame.
        for (auto bounds : { outputKnobBounds, asymmetryKnobBounds, freqResponseKnobBounds })
            drawFrame (g, images.bigKnob, bigFrameSize, midFrame, bounds);

        for (auto bounds : { trimKnobBounds, crosstalkKnobBounds })
            drawFrame (g, images.smallKnob, smallFrameSize, midFrame, bounds);

        // The meter mode selector starts on "IN", so its first lamp is lit.
        drawFrame (g, images.lamp, lampSize, 0, vuModeLampBounds[0]);

        // The version read-out, which the editor draws in window pixels.
        g.saveState();
        // Dividing by windowScale turns window pixels into design units, and designToPanel then
        // maps those onto the panel.
        g.addTransform (juce::AffineTransform::scale (1.0f / windowScale).followedBy (designToPanel()));
        g.setColour (versionColour);
        g.setFont (juce::Font (panelFont (1.0f)).withHeight (versionFontHeight));
        g.drawFittedText (JucePlugin_VersionString, PanelLayout::versionLabel (PanelLayout::windowWidth, PanelLayout::windowHeight), juce::Justification::centredLeft, 1, 1.0f);
        g.restoreState();

        return preview;
    }
}
