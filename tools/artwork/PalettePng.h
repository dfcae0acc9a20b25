#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Turning full-colour artwork into the compact palette PNGs the plug-in embeds: 8-bit indexed
    colour with per-entry alpha (colour type 3 with a tRNS chunk), not interlaced, the pixels in
    a single IDAT chunk and no ancillary chunks.
*/
namespace PalettePng
{
    /** Writes an ARGB image as a plain 32-bit PNG. */
    bool writeArgb (const juce::Image& image, const juce::File& file);

    /** Quantises 'source' into 'destination' with pngquant, using fixed settings so that the
        same input always gives the same output. Returns an error message, or an empty string. */
    juce::String quantise (const juce::File& source, const juce::File& destination);

    /** Rewrites a PNG keeping only IHDR, PLTE, tRNS, the image data merged into one IDAT, and
        IEND. Returns an error message, or an empty string. */
    juce::String normaliseChunks (const juce::File& file);
}
