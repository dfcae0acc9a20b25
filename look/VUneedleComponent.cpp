#include "look/VUneedleComponent.h"

VUneedleComponent::VUneedleComponent()
    : juce::Component ("VU Needle Component")
{
    // The needle changes a few times a second at most; between changes the panel reuses the
    // cached picture.
    setBufferedToImage (true);
}

VUneedleComponent::~VUneedleComponent() = default;

void VUneedleComponent::rebuildNeedlePath()
{
    needlePath.clear();

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto e = w * needleWidthFactor * 0.5f;

    // A capsule: both ends rounded, centred on x = 0 so that painting only has to translate it.
    needlePath.addRoundedRectangle (0.0f, 0.0f, e, h, e * 0.5f, e * 0.5f, true, true, true, true);
    needlePath.applyTransform (juce::AffineTransform::translation (-e * 0.5f, 0.0f));
}

void VUneedleComponent::paint (juce::Graphics& g)
{
    g.setColour (needleColour);

    const auto v = juce::jlimit (travelStart, travelEnd, needleValue);
    g.addTransform (juce::AffineTransform::translation (v * (float) getWidth(), 0.0f));
    g.fillPath (needlePath);
}

juce::Rectangle<int> VUneedleComponent::getNeedleArea() const
{
    // The buffered picture is smaller than the component at the panel's scale (one pixel per
    // 1.85 units), and drawing it back spreads each edge by up to a pixel of that picture on
    // top of the antialiased edge itself: four units either side cover both.
    constexpr float margin = 4.0f;

    const auto w = (float) getWidth();
    const auto halfWidth = w * needleWidthFactor * 0.25f;
    const auto centre = juce::jlimit (travelStart, travelEnd, needleValue) * w;

    return juce::Rectangle<float>::leftTopRightBottom (centre - halfWidth - margin, 0.0f,
                                                       centre + halfWidth + margin, (float) getHeight())
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}
