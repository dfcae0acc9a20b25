#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A juce::ImageComponent that resamples its image once for the pixel density it is shown at
    and then only copies pixels. A plain image component resamples the whole image on every
    paint; under the panel's scale that bilinear pass was most of what a needle tick cost.

    The copy is made the way the plain component would draw the image, into a transparent image
    on the same pixel grid, so the pixels shown are the same within rounding. It is made again
    only when the pixel density, the image, the placement or the size change.
*/
class PrescaledImageComponent : public juce::ImageComponent
{
public:
    PrescaledImageComponent();
    ~PrescaledImageComponent() override;

    void paint (juce::Graphics& g) override;

private:
    juce::Image prescaled;
    juce::ImagePixelData* prescaledFrom = nullptr;
    float prescaledAt = 0.0f;
    juce::Rectangle<int> prescaledBounds;
    juce::RectanglePlacement prescaledPlacement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrescaledImageComponent)
};
