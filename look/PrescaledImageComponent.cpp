#include "look/PrescaledImageComponent.h"

#include <cmath>

PrescaledImageComponent::PrescaledImageComponent()
    : juce::ImageComponent (juce::String())
{
}

PrescaledImageComponent::~PrescaledImageComponent() = default;

void PrescaledImageComponent::paint (juce::Graphics& g)
{
    const auto& source = getImage();

    if (! source.isValid())
        return;

    // Device pixels per unit of this component, taking in every transform above it.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto placing = getImagePlacement();

    if (prescaled.isNull() || density != prescaledAt || source.getPixelData() != prescaledFrom
        || getLocalBounds() != prescaledBounds || ! (placing == prescaledPlacement))
    {
        const auto fit = placing.getTransformToFit (source.getBounds().toFloat(), getLocalBounds().toFloat());
        const auto size = (getLocalBounds().toFloat() * density).getSmallestIntegerContainer();

        // A software image: it is read back for every paint, never drawn by a GPU context.
        prescaled = juce::Image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()),
                                 true, juce::SoftwareImageType());
        juce::Graphics pg (prescaled);
        pg.drawImageTransformed (source, fit.scaled (density));

        prescaledFrom = source.getPixelData();
        prescaledAt = density;
        prescaledBounds = getLocalBounds();
        prescaledPlacement = placing;
    }

    // Only the part inside the clip, back at one device pixel per pixel of the copy: a plain
    // copy, no resampling. Handing JUCE the whole copy would make it build a clip mask as tall
    // as the panel even when a strip of the meter is all that is redrawn.
    const auto area = (g.getClipBounds().toFloat() * density).getSmallestIntegerContainer()
                          .getIntersection (prescaled.getBounds());

    if (area.isEmpty())
        return;

    // A hair past the pixel, so that the renderer's truncation of the position cannot take the
    // copy a pixel short and make it resample instead.
    constexpr float hairOfAPixel = 1.0f / 64.0f;

    g.setOpacity (1.0f);
    g.drawImageTransformed (prescaled.getClippedImage (area),
                            juce::AffineTransform::translation ((float) area.getX() + hairOfAPixel,
                                                                (float) area.getY() + hairOfAPixel)
                                .scaled (1.0f / density));
}
