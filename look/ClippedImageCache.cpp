#include "look/ClippedImageCache.h"

#include <cmath>

namespace
{
    bool isTransparent (const juce::Image& picture)
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
}

ClippedImageCache::ClippedImageCache (juce::Component& c)
    : owner (c)
{
}

ClippedImageCache::~ClippedImageCache() = default;

void ClippedImageCache::install (juce::Component& component)
{
    component.setCachedComponentImage (new ClippedImageCache (component));
}

void ClippedImageCache::paint (juce::Graphics& g)
{
    // Kept and redrawn exactly as JUCE's own buffer is, so the pictures are the same.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto compBounds = owner.getLocalBounds();
    const auto imageBounds = compBounds * scale;

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             ! owner.isOpaque());
        validArea.clear();
    }

    if (! validArea.containsRectangle (compBounds))
    {
        const auto wholePicture = validArea.isEmpty();
        redraw (scale);

        // Looked for only when the whole picture was drawn again, which is rare for the
        // components that are mostly blank; a part drawn again may hold anything.
        blank = wholePicture && ! owner.isOpaque() && isTransparent (image);
    }

    validArea = compBounds;

    if (blank)
        return;

    // Only the part of the picture under the clip, with two pixels around it so that resampling
    // at the clip's edge reads the same neighbours as it would in the whole picture.
    const auto sx = (float) compBounds.getWidth() / (float) image.getWidth();
    const auto sy = (float) compBounds.getHeight() / (float) image.getHeight();
    const auto area = g.getClipBounds().toFloat().transformedBy (juce::AffineTransform::scale (1.0f / sx, 1.0f / sy))
                          .getSmallestIntegerContainer().expanded (2).getIntersection (image.getBounds());

    if (area.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (image.getClippedImage (area), placePart (area, sx, sy, scale), false);
}

juce::AffineTransform ClippedImageCache::placePart (juce::Rectangle<int> area, float sx, float sy, float scale)
{
    // The renderer copies a picture pixel for pixel, without resampling, when it lands within
    // 0.002 of one device pixel per pixel; the whole picture then sits at its rounded origin and
    // each of its pixels one device pixel further. A part must land on exactly those pixels, so
    // it is placed whole device pixels from the origin, a hair past them so that the renderer's
    // truncation of the position cannot take it a pixel short.
    constexpr float tolerance = 0.002f;
    constexpr float hairOfAPixel = 1.0f / 64.0f;

    if (std::abs (sx * scale - 1.0f) < tolerance && std::abs (sy * scale - 1.0f) < tolerance)
        return juce::AffineTransform::scale (sx, sy)
                   .translated (((float) area.getX() + hairOfAPixel) / scale, ((float) area.getY() + hairOfAPixel) / scale);

    // Otherwise it is resampled: the part then goes exactly where it lies in the picture.
    return juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()).scaled (sx, sy);
}

void ClippedImageCache::redraw (float scale)
{
    juce::Graphics imG (image);
    auto& lg = imG.getInternalContext();
    lg.addTransform (juce::AffineTransform::scale (scale));

    for (auto& r : validArea)
        lg.excludeClipRectangle (r);

    if (! owner.isOpaque())
    {
        lg.setFill (juce::Colours::transparentBlack);
        lg.fillRect (owner.getLocalBounds(), true);
        lg.setFill (juce::Colours::black);
    }

    owner.paintEntireComponent (imG, true);
}

bool ClippedImageCache::invalidateAll()
{
    validArea.clear();
    return true;
}

bool ClippedImageCache::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void ClippedImageCache::releaseResources()
{
    image = {};
}
