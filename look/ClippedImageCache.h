#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's buffered picture, as juce::Component::setBufferedToImage keeps it: drawn again
    only where the component was repainted, at the pixel density it is shown at. It differs from
    JUCE's own in one thing: it hands the renderer only the part of the picture under the clip.
    JUCE's draws the whole picture and lets the clip cut it down, which costs a clip mask as tall
    as the picture for every paint, however small the repainted area; for the panel that mask
    was most of what a needle tick cost. A picture that came out wholly transparent (a switch
    that shows nothing while off) is not drawn at all.
*/
class ClippedImageCache : public juce::CachedComponentImage
{
public:
    explicit ClippedImageCache (juce::Component& owner);
    ~ClippedImageCache() override;

    /** Buffers 'component' to an image kept by a ClippedImageCache. */
    static void install (juce::Component& component);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    void redraw (float scale);
    static juce::AffineTransform placePart (juce::Rectangle<int> area, float sx, float sy, float scale);

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    bool blank = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClippedImageCache)
};
