// The compiled-in artwork and typeface: what the editor relies on when it stacks the images,
// picks filmstrip frames and letters the panel.

#include "BinaryData.h"
#include "look/PanelTypeface.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
    //==============================================================================
    // PNG container, read chunk by chunk.

    struct PngLayout
    {
        // All fields keep these defaults when their chunk is absent; colourType and interlace
        // start at -1 so a file without IHDR fails the checks against 3 and 0 instead of passing
        // by chance.
        bool signatureOk = false;
        int width = 0, height = 0, bitDepth = 0, colourType = -1, interlace = -1;
        int paletteEntries = 0, transparencyEntries = 0, dataChunks = 0;
        // The type of every chunk in file order, so a test can require IHDR first and IEND last.
        std::vector<std::string> chunkOrder;
    };

    // Reads a 32-bit unsigned integer stored most significant byte first, the byte order PNG and
    // TrueType both use for lengths and offsets; the caller must have four readable bytes at p.
    juce::uint32 bigEndian (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    }

    // Walks the chunk list: each chunk is a 4-byte length, a 4-byte type, a body of that length
    // and a 4-byte CRC, which is why 12 is added to the length. The CRC is not checked.
    PngLayout readPngLayout (const char* bytes, int size)
    {
        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        PngLayout layout;
        auto* data = reinterpret_cast<const juce::uint8*> (bytes);
        // Needs more than the 8 signature bytes; a shorter or mismatching file gives signatureOk
        // false and the loop below never runs, leaving chunkOrder empty.
        layout.signatureOk = size > 8 && memcmp (data, signature, 8) == 0;

        // The condition leaves room for the length, type and CRC of one more chunk; the walk stops
        // once fewer than 12 bytes remain.
        for (size_t pos = 8; layout.signatureOk && pos + 12 <= (size_t) size;)
        {
            auto length = bigEndian (data + pos);
            std::string type (reinterpret_cast<const char*> (data + pos + 4), 4);
            auto* body = data + pos + 8;
            layout.chunkOrder.push_back (type);

            // IHDR body: width and height as 4-byte values, then bit depth at byte 8, colour type
            // at 9, compression at 10, filter at 11 and interlace method at 12.
            if (type == "IHDR")
            {
                layout.width = (int) bigEndian (body);
                layout.height = (int) bigEndian (body + 4);
                layout.bitDepth = body[8];
                layout.colourType = body[9];
                layout.interlace = body[12];
            }
            else if (type == "PLTE") layout.paletteEntries = (int) length / 3;
            else if (type == "tRNS") layout.transparencyEntries = (int) length;
            else if (type == "IDAT") ++layout.dataChunks;

            // Skips header, body and CRC; for example a 13-byte IHDR moves pos from 8 to 33.
            pos += 12 + length;
        }

        return layout;
    }

    //==============================================================================
    struct Resource
    {
        // name is only used in trace messages; file is the name under the source tree's resources
        // folder that the embedded data must match.
        const char* name;
        const char* file;
        const char* data;
        int size;
        // Expected pixel size; frames is the number of square frames stacked vertically, 1 for a
        // still image.
        int width, height, frames;
    };

    // Filmstrip heights are frames times width: 144 x 100 = 14400 and 144 x 32 = 4608.
    const Resource images[] = {
        { "background_png", "background.png", BinaryData::background_png, BinaryData::background_pngSize, 486, 666, 1 },
        { "vu_scale_png",   "vu_scale.png",   BinaryData::vu_scale_png,   BinaryData::vu_scale_pngSize,   486, 666, 1 },
        { "vu_glass_png",   "vu_glass.png",   BinaryData::vu_glass_png,   BinaryData::vu_glass_pngSize,   294, 94, 1 },
        { "knob_big_png",   "knob_big.png",   BinaryData::knob_big_png,   BinaryData::knob_big_pngSize,   100, 14400, 144 },
        { "knob_small_png", "knob_small.png", BinaryData::knob_small_png, BinaryData::knob_small_pngSize, 32, 4608, 144 },
        { "led_on_png",     "led_on.png",     BinaryData::led_on_png,     BinaryData::led_on_pngSize,     51, 51, 1 },
    };

    // loadFrom picks the decoder from the data itself and returns an invalid image when it fails,
    // so each test asserts isValid before reading pixels.
    juce::Image decode (const char* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    // 0 is fully see-through, 255 fully opaque.
    int alphaAt (const juce::Image& image, int x, int y)      { return image.getPixelAt (x, y).getAlpha(); }

    // The Rec. 601 luma weights, giving brightness on the same 0 … 255 scale as the channels; the
    // tests use it to tell dark ink from light card or cream.
    float luminance (juce::Colour c)
    {
        return 0.299f * (float) c.getRed() + 0.587f * (float) c.getGreen() + 0.114f * (float) c.getBlue();
    }

    /** Direction, in degrees clockwise from 12 o'clock, of the weighted centre of the pixels
        of one filmstrip frame that 'select' picks within the given radii of the frame centre. */
    template <typename Selector>
    double pointerAngle (const juce::Image& strip, int frameSize, int frame, float minRadius, float maxRadius, Selector select)
    {
        // The weighted sums are never divided by the total weight: atan2 only needs their ratio,
        // so the direction of the centroid comes out the same.
        double sumX = 0.0, sumY = 0.0;
        // Pixel centres sit at x + 0.5, so in a 100-pixel frame the centre is 50.0 and pixels 49
        // and 50 lie at -0.5 and +0.5 from it.
        auto centre = (float) frameSize * 0.5f;

        for (int y = 0; y < frameSize; ++y)
        {
            for (int x = 0; x < frameSize; ++x)
            {
                auto dx = (float) x + 0.5f - centre, dy = (float) y + 0.5f - centre;
                auto r = std::hypot (dx, dy);

                // Only a ring is weighed, which leaves out the centre, where tiny offsets would
                // swing the direction, and the knob's outer parts.
                if (r < minRadius || r > maxRadius)
                    continue;

                // Frame f occupies rows f * frameSize up to (f + 1) * frameSize - 1 of the strip.
                auto weight = select (strip.getPixelAt (x, frame * frameSize + y));
                sumX += weight * dx;
                sumY += weight * dy;
            }
        }

        // Image y grows downwards, so -sumY points up: a pointer at 12 o'clock gives 0, one
        // pointing right gives +90, one pointing left -90.
        return juce::radiansToDegrees (std::atan2 (sumX, -sumY));
    }
}

//==============================================================================
TEST (Artwork, CompiledInResourcesAreTheCommittedFiles)
{
    // The font and every image in the table, each compared byte for byte with its file.
    struct Embedded { const char* file; const char* data; int size; };
    std::vector<Embedded> embedded { { "font.ttf", BinaryData::font_ttf, BinaryData::font_ttfSize } };

    for (auto& resource : images)
        embedded.push_back ({ resource.file, resource.data, resource.size });

    // The files are looked up in the resources folder under ORBEL_SOURCE_DIR.
    auto folder = juce::File (ORBEL_SOURCE_DIR).getChildFile ("resources");

    for (auto& resource : embedded)
    {
        SCOPED_TRACE (resource.file);
        juce::MemoryBlock onDisk;
        // A missing file stops the test here; MemoryBlock equality compares both size and content.
        ASSERT_TRUE (folder.getChildFile (resource.file).loadFileAsData (onDisk));
        EXPECT_TRUE (onDisk == juce::MemoryBlock (resource.data, (size_t) resource.size));
    }
}

TEST (Artwork, EveryImageIsAnUninterlacedPalettePngWithPaletteAlphaAndOneDataChunk)
{
    for (auto& resource : images)
    {
        SCOPED_TRACE (resource.name);
        auto layout = readPngLayout (resource.data, resource.size);

        ASSERT_TRUE (layout.signatureOk);
        EXPECT_EQ (layout.width, resource.width);
        EXPECT_EQ (layout.height, resource.height);
        EXPECT_EQ (layout.bitDepth, 8);
        // Colour type 3 is palette-indexed; with bit depth 8 every pixel is one byte indexing the
        // palette.
        EXPECT_EQ (layout.colourType, 3);
        EXPECT_EQ (layout.interlace, 0);
        EXPECT_GT (layout.paletteEntries, 0);
        EXPECT_LE (layout.paletteEntries, 256);
        EXPECT_GT (layout.transparencyEntries, 0);
        // PNG allows tRNS to be shorter than the palette but never longer; entries beyond it are
        // opaque.
        EXPECT_LE (layout.transparencyEntries, layout.paletteEntries);
        EXPECT_EQ (layout.dataChunks, 1);
        EXPECT_EQ (layout.chunkOrder.front(), "IHDR");
        EXPECT_EQ (layout.chunkOrder.back(), "IEND");
    }
}

TEST (Artwork, JuceDecodesEveryImageAtItsSizeAndFilmstripsSplitIntoEqualFrames)
{
    for (auto& resource : images)
    {
        SCOPED_TRACE (resource.name);
        auto image = decode (resource.data, resource.size);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), resource.width);
        EXPECT_EQ (image.getHeight(), resource.height);
        // A palette image with a tRNS chunk decodes with an alpha channel.
        EXPECT_TRUE (image.hasAlphaChannel());
        EXPECT_EQ (image.getHeight() % resource.frames, 0);
        // For a filmstrip each frame must be square, e.g. 14400 / 144 = 100, the width; for a
        // still image this only compares its height with the table's.
        EXPECT_EQ (image.getHeight() / resource.frames, resource.frames > 1 ? image.getWidth() : resource.height);
    }
}

TEST (Artwork, BackgroundIsOpaqueExceptForItsMarginAndTheMeterWindow)
{
    auto background = decode (BinaryData::background_png, BinaryData::background_pngSize);
    ASSERT_TRUE (background.isValid());

    const juce::Rectangle<int> window (98, 82, 291, 89);        // pixels 98..388 x 82..170
    const juce::Rectangle<int> panel (3, 4, 481, 659);          // pixels 3..483 x 4..662

    int windowNotClear = 0, marginNotClear = 0, panelNotOpaque = 0;

    for (int y = 0; y < background.getHeight(); ++y)
    {
        for (int x = 0; x < background.getWidth(); ++x)
        {
            auto alpha = alphaAt (background, x, y);

            // Three regions are checked: the window must be fully clear, the margin outside the
            // panel fully clear, and the panel opaque except a 2-pixel band inside its edge and a
            // 1-pixel band around the window, whose antialiased pixels are left unchecked.
            if (window.contains (x, y))
                windowNotClear += alpha != 0;
            else if (! panel.contains (x, y))
                marginNotClear += alpha != 0;
            else if (panel.reduced (2).contains (x, y) && ! window.expanded (1).contains (x, y))
                panelNotOpaque += alpha != 255;
        }
    }

    EXPECT_EQ (windowNotClear, 0);
    EXPECT_EQ (marginNotClear, 0);
    EXPECT_EQ (panelNotOpaque, 0);

    // The window's edge is soft: partly transparent, neither a hole nor panel.
    for (auto p : { juce::Point<int> (97, 120), juce::Point<int> (389, 120), juce::Point<int> (240, 81), juce::Point<int> (240, 171) })
    {
        SCOPED_TRACE (p.toString());
        EXPECT_GT (alphaAt (background, p.x, p.y), 0);
        EXPECT_LT (alphaAt (background, p.x, p.y), 255);
    }
}

TEST (Artwork, ScaleCardFillsTheWindowAndItsMarksSitWhereTheNeedleReadsThem)
{
    auto scale = decode (BinaryData::vu_scale_png, BinaryData::vu_scale_pngSize);
    ASSERT_TRUE (scale.isValid());

    // The card reaches past the window on every side, so the window's soft edge always has opaque
    // card behind it.
    const juce::Rectangle<int> card (85, 74, 315, 107);         // pixels 85..399 x 74..180
    int outsideNotClear = 0, insideNotOpaque = 0;

    for (int y = 0; y < scale.getHeight(); ++y)
    {
        for (int x = 0; x < scale.getWidth(); ++x)
        {
            if (card.contains (x, y))
                insideNotOpaque += alphaAt (scale, x, y) != 255;
            else
                outsideNotClear += alphaAt (scale, x, y) != 0;
        }
    }

    EXPECT_EQ (outsideNotClear, 0);
    EXPECT_EQ (insideNotOpaque, 0);

    // Marks: -20, -10, -7, -5, -3, -1, 0, +1, +2, +3.
    const double expectedCentres[] = { 114.0, 152.9, 177.4, 198.7, 225.5, 259.8, 281.5, 303.0, 328.8, 357.4 };

    // Rows of the part seen through the meter window that are crossed by exactly the ten
    // long marks and nothing wider than a mark: the tick rows above and below the numerals.
    const juce::Rectangle<int> window (98, 82, 291, 89);
    // Row 127 divides the upper tick row from the lower one within the window.
    int matchingRowsAbove = 0, matchingRowsBelow = 0;

    for (int y = window.getY(); y < window.getBottom(); ++y)
    {
        std::vector<double> centres;
        double weightSum = 0.0, positionSum = 0.0;
        int runWidth = 0, widestRun = 0;

        // x runs one column past the window with the ink forced to zero there, so a run that
        // reaches the window's right edge is still closed and recorded.
        for (int x = window.getX(); x <= window.getRight(); ++x)
        {
            // Ink is how far the pixel is below brightness 200, so a pixel counts as ink when its
            // luminance is under 140: black gives 200, light card 0.
            auto ink = x < window.getRight() ? juce::jmax (0.0f, 200.0f - luminance (scale.getPixelAt (x, y))) : 0.0f;

            if (ink > 60.0f)
            {
                ++runWidth;
                weightSum += ink;
                // The run's ink-weighted centre at pixel centres: two equally dark pixels at x 113
                // and 114 give 114.0.
                positionSum += ink * ((double) x + 0.5);
            }
            else if (runWidth > 0)
            {
                centres.push_back (positionSum / weightSum);
                widestRun = juce::jmax (widestRun, runWidth);
                runWidth = 0;
                weightSum = positionSum = 0.0;
            }
        }

        // Rows with any other number of runs, such as numeral rows or blank rows, are skipped, and
        // a run wider than 3 pixels means the row crosses something other than a tick.
        if (centres.size() != std::size (expectedCentres) || widestRun > 3)
            continue;

        SCOPED_TRACE ("row " + std::to_string (y));

        for (size_t i = 0; i < centres.size(); ++i)
            EXPECT_NEAR (centres[i], expectedCentres[i], 1.0);

        (y < 127 ? matchingRowsAbove : matchingRowsBelow)++;
    }

    // Each tick row must match on at least two rows, so one stray row cannot satisfy the test.
    EXPECT_GE (matchingRowsAbove, 2);
    EXPECT_GE (matchingRowsBelow, 2);

    // The lower ticks stand on a scale line, and the needle's lower end (design y 193, the
    // bottom of its 99 + 94 unit component, 154.5 in panel pixels) is level with it: the line
    // is the lowest row through the window that is dark across most of the scale's black part.
    double lineRows = 0.0, lineWeight = 0.0;

    for (int y = window.getY(); y < window.getBottom(); ++y)
    {
        int dark = 0;

        // 150 columns across the black part of the scale; a row counts as line when more than 120
        // of them, 80 %, are darker than luminance 120.
        for (int x = 120; x < 270; ++x)
            dark += luminance (scale.getPixelAt (x, y)) < 120.0f ? 1 : 0;

        // Only rows below 127 are taken, and all qualifying rows are averaged, so a line two rows
        // thick reads at its middle.
        if (y > 127 && dark > 120)
        {
            lineRows += y + 0.5;
            lineWeight += 1.0;
        }
    }

    ASSERT_GT (lineWeight, 0.0);
    // Design units to panel pixels: 832 design units map onto the 666-pixel image height, so 193 x
    // 666 / 832 ≈ 154.5.
    const auto needleBottom = 193.0 * 666.0 / 832.0;
    EXPECT_NEAR (lineRows / lineWeight, needleBottom, 1.5);
}

TEST (Artwork, KnobPointersTurnClockwiseThroughTheirTravelInEqualSteps)
{
    auto big = decode (BinaryData::knob_big_png, BinaryData::knob_big_pngSize);
    auto small = decode (BinaryData::knob_small_png, BinaryData::knob_small_pngSize);
    ASSERT_TRUE (big.isValid() && small.isValid());

    // Big knobs: a near-black pointer over a see-through centre. Small knobs: a cream pointer.
    auto darkPointer = [] (juce::Colour c) { return c.getAlpha() > 200 && luminance (c) < 60.0f ? 1.0 : 0.0; };
    // Both selectors give weight 1 or 0, so every picked pixel counts equally in the centroid.
    auto lightPointer = [] (juce::Colour c) { return c.getAlpha() > 128 && luminance (c) > 120.0f ? 1.0 : 0.0; };

    struct Case
    {
        const char* strip;
        int frame;
        double expectedDegrees;
    };

    // 144 frames give 143 equal steps: the big knob turns 269 degrees from -134 to +135, so frame
    // 71 sits at about -0.44 and frame 72 at +1.44; the small one turns 283 degrees, putting
    // frames 71 and 72 at about +0.51 and +2.49.
    const Case cases[] = {
        { "big",   0,   -134.0 },
        { "big",   71,  -134.0 + 269.0 * 71.0 / 143.0 },
        { "big",   72,  -134.0 + 269.0 * 72.0 / 143.0 },
        { "big",   143,  135.0 },
        { "small", 0,   -140.0 },
        { "small", 71,  -140.0 + 283.0 * 71.0 / 143.0 },
        { "small", 72,  -140.0 + 283.0 * 72.0 / 143.0 },
        { "small", 143,  143.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.strip) + " frame " + std::to_string (c.frame));
        auto isBig = std::string (c.strip) == "big";
        // Radii stay inside the see-through centre: 6 … 30 of a 100-pixel big frame, whose opaque
        // ring starts at 34, and 3 … 14 of a 32-pixel small frame.
        auto angle = isBig ? pointerAngle (big, 100, c.frame, 6.0f, 30.0f, darkPointer)
                           : pointerAngle (small, 32, c.frame, 3.0f, 14.0f, lightPointer);
        EXPECT_NEAR (angle, c.expectedDegrees, 3.0);
    }

    // Frames 71 and 72 straddle 12 o'clock.
    EXPECT_LT (std::abs (pointerAngle (big, 100, 71, 6.0f, 30.0f, darkPointer)), 2.0);
    EXPECT_LT (std::abs (pointerAngle (big, 100, 72, 6.0f, 30.0f, darkPointer)), 2.0);
}

TEST (Artwork, BigKnobFramesHaveAnOpaqueRingAroundATransparentCentre)
{
    auto big = decode (BinaryData::knob_big_png, BinaryData::knob_big_pngSize);
    ASSERT_TRUE (big.isValid());

    // Both ends of the travel, the two frames around the top and two between.
    for (int frame : { 0, 37, 71, 72, 110, 143 })
    {
        SCOPED_TRACE ("frame " + std::to_string (frame));
        int ringNotOpaque = 0, centreClear = 0, centreCount = 0, outsideNotClear = 0;

        for (int y = 0; y < 100; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                auto r = std::hypot ((float) x + 0.5f - 50.0f, (float) y + 0.5f - 50.0f);
                auto alpha = alphaAt (big, x, frame * 100 + y);

                // Between 29 and 34 and between 41.5 and 44 lie antialiased edges, which are left
                // unchecked.
                if (r > 34.0f && r < 41.5f)
                    ringNotOpaque += alpha != 255;
                else if (r > 44.0f)
                    outsideNotClear += alpha != 0;
                else if (r < 29.0f)
                {
                    ++centreCount;
                    centreClear += alpha == 0;
                }
            }
        }

        EXPECT_EQ (ringNotOpaque, 0);
        EXPECT_EQ (outsideNotClear, 0);
        // Everything inside the ring but the pointer lets the gold cap show through.
        EXPECT_GT (centreClear, centreCount * 85 / 100);
    }
}

TEST (Artwork, LitLampFillsThePrintedLensAndLeavesItsBezelVisible)
{
    auto lamp = decode (BinaryData::led_on_png, BinaryData::led_on_pngSize);
    ASSERT_TRUE (lamp.isValid());

    // The editor stretches the 51-pixel image over its 74-unit button; the panel image shows the
    // 608-unit design width in 486 pixels. The printed lens has a radius of 15 panel pixels and
    // its dark bezel ring reaches out to 19.5.
    const auto panelPixelsPerLampPixel = 74.0f / 51.0f * 486.0f / 608.0f;
    int litOutsideLens = 0, unlitInsideLens = 0, coveredBezel = 0, bezelPixels = 0;

    for (int y = 0; y < 51; ++y)
    {
        for (int x = 0; x < 51; ++x)
        {
            // Distance from the centre of the 51-pixel image, converted to panel pixels so it
            // compares directly with the printed lens and bezel radii.
            auto r = std::hypot ((float) x + 0.5f - 25.5f, (float) y + 0.5f - 25.5f) * panelPixelsPerLampPixel;
            auto alpha = alphaAt (lamp, x, y);

            // The lens core out to 13 must be opaque; beyond 15.5 no pixel may be more than half
            // covered; the rim between 13 and 15.5 is left free for antialiasing.
            if (r <= 13.0f)
                unlitInsideLens += alpha != 255;
            else if (r >= 15.5f)
                litOutsideLens += alpha > 128;

            // The bezel band must stay at alpha 96 or below so the printed dark ring shows
            // through.
            if (r >= 15.5f && r <= 19.0f)
            {
                ++bezelPixels;
                coveredBezel += alpha > 96;
            }

            // Outside the circle inscribed in the image, 25.5 lamp pixels from the centre, every
            // pixel must be fully clear; the radius is scaled so both sides are in panel pixels.
            if (r >= 25.5f * panelPixelsPerLampPixel)
            {
                EXPECT_EQ (alpha, 0) << x << ", " << y;
            }
        }
    }

    EXPECT_EQ (unlitInsideLens, 0);
    EXPECT_EQ (litOutsideLens, 0);
    EXPECT_GT (bezelPixels, 0);
    EXPECT_EQ (coveredBezel, 0);

    // Amber on the lens between the hot centre and the rim, on the side away from its reflection.
    auto amber = lamp.getPixelAt (32, 32);
    EXPECT_GT (amber.getRed(), 235);
    EXPECT_GT (amber.getGreen(), 150);
    EXPECT_LT (amber.getGreen(), 225);
    EXPECT_LT (amber.getBlue(), 90);
}

namespace
{
    /** Height in pixel rows of the ink inside 'box': the rows holding at least one pixel that
        'isInk' picks. Antialiased edges count once they are about half covered. */
    template <typename Selector>
    int inkHeight (const juce::Image& image, juce::Rectangle<int> box, Selector isInk)
    {
        // -1 means no ink row found yet; rows are scanned top down, the first ink row fixes top
        // and each later one moves bottom.
        int top = -1, bottom = -1;

        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                if (isInk (image.getPixelAt (x, y)))
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    // One ink pixel is enough to count the row, so the rest of it is not scanned.
                    break;
                }
            }
        }

        // Blank rows between ink rows count too: ink on rows 30 and 39 only gives 10.
        return top < 0 ? 0 : bottom - top + 1;
    }
}

TEST (Artwork, LegendsAreTallEnoughToReadInTheWindow)
{
    auto background = decode (BinaryData::background_png, BinaryData::background_pngSize);
    auto scale = decode (BinaryData::vu_scale_png, BinaryData::vu_scale_pngSize);
    ASSERT_TRUE (background.isValid() && scale.isValid());

    // Gold foil on the oxblood leather, whose green never comes near the foil's; black or red
    // print on the ivory card, whose green stays high.
    auto goldInk = [] (juce::Colour c) { return c.getGreen() > 88; };
    auto printInk = [] (juce::Colour c) { return c.getGreen() < 128; };

    // Capital heights in panel pixels; the window shows them at 0.675 of that. The main
    // legends need 10 (7 in the window), lamp labels, scale numerals and "VERSION" 7 (5).
    struct Legend
    {
        const char* text;
        bool onScale;
        juce::Rectangle<int> box;   // panel pixels around the legend and nothing else
        int minimumHeight;
    };

    const Legend legends[] = {
        { "VU-MODE:",        false, { 60, 28, 92, 22 },   10 },
        { "TRIM",            false, { 10, 92, 70, 19 },   10 },
        { "X-TALK",          false, { 405, 92, 79, 19 },  10 },
        { "DRIVE",           false, { 95, 196, 80, 24 },  10 },
        { "OUTPUT",          false, { 305, 196, 97, 24 }, 10 },
        { "ASYM MIX",        false, { 80, 398, 110, 24 }, 10 },
        { "RESPONSE",        false, { 290, 398, 128, 24 }, 10 },
        { "IN",              false, { 202, 28, 38, 22 },  7 },
        { "OUT",             false, { 284, 28, 42, 22 },  7 },
        { "OUT-IN",          false, { 359, 28, 81, 22 },  7 },
        { "RELAXED",         false, { 209, 446, 65, 15 }, 7 },
        { "VERSION",         false, { 330, 622, 100, 25 }, 7 },
        { "5 on Drive",      false, { 126, 218, 19, 18 }, 7 },
        { "-10 on the meter", true, { 145, 118, 15, 18 }, 7 },
        { "0 on the meter",   true, { 276, 118, 12, 18 }, 7 },
        { "+3 on the meter",  true, { 345, 118, 20, 18 }, 7 },
    };

    for (const auto& legend : legends)
    {
        // Scale legends are measured on the scale image with printInk, the others on the
        // background with goldInk.
        const auto height = legend.onScale ? inkHeight (scale, legend.box, printInk)
                                           : inkHeight (background, legend.box, goldInk);
        EXPECT_GE (height, legend.minimumHeight) << legend.text;

        // Nothing else in the box: the legend ends inside it.
        EXPECT_LT (height, legend.box.getHeight() - 1) << legend.text;
    }

    // The printed word before the version read-out is in proportion to the read-out's digits,
    // which are as tall as the face's capitals: 0.61 of the editor's 14.58-pixel font height, or
    // 13.2 panel pixels once the window's 0.54 x 1.2492 is undone.
    const auto versionHeight = inkHeight (background, legends[11].box, goldInk);
    // 14.58 x 0.61 ≈ 8.89 editor pixels, divided by 0.54 x 1.2492 ≈ 0.675 gives about 13.2 panel
    // pixels, so the word must measure between about 9.2 and 14.5 rows.
    const auto readOutDigits = 14.58f * 0.61f / (0.54f * 1.2492f);
    EXPECT_GT ((float) versionHeight, 0.7f * readOutDigits);
    EXPECT_LT ((float) versionHeight, 1.1f * readOutDigits);
}

TEST (Artwork, GlassIsADarkEvenlyTranslucentPane)
{
    auto glass = decode (BinaryData::vu_glass_png, BinaryData::vu_glass_pngSize);
    ASSERT_TRUE (glass.isValid());

    // The map keeps alpha values sorted, so begin() and rbegin() give the lowest and highest alpha
    // in the pane.
    std::map<int, int> alphaCounts;
    int darkPixels = 0;

    for (int y = 0; y < glass.getHeight(); ++y)
    {
        for (int x = 0; x < glass.getWidth(); ++x)
        {
            auto c = glass.getPixelAt (x, y);
            ++alphaCounts[c.getAlpha()];
            // A pixel is dark when none of its channels exceeds 16.
            darkPixels += juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) <= 16;
        }
    }

    EXPECT_GE (alphaCounts.begin()->first, 160);
    EXPECT_LE (alphaCounts.rbegin()->first, 169);
    // Most of the pane sits at the one base opacity; only the scratches differ.
    EXPECT_GT (alphaCounts[163], glass.getWidth() * glass.getHeight() * 8 / 10);
    EXPECT_GT (darkPixels, glass.getWidth() * glass.getHeight() * 8 / 10);
}

//==============================================================================
namespace
{
    /** The few fields of the font's own tables that the panel depends on. */
    struct FontTables
    {
        int unitsPerEm = 0, weightClass = 0, widthClass = 0;
        // Only characters that map to a real glyph are stored, so count() > 0 means the face can
        // draw the character.
        std::map<juce::juce_wchar, int> glyphForCharacter;   // from the Unicode BMP cmap
    };

    // A 16-bit unsigned value stored most significant byte first.
    int u16 (const juce::uint8* p)  { return (p[0] << 8) | p[1]; }

    FontTables readFontTables (const char* bytes, int size)
    {
        FontTables tables;
        auto* data = reinterpret_cast<const juce::uint8*> (bytes);
        // The TrueType offset table holds the table count at byte 4; table records start at byte
        // 12, 16 bytes each: tag, checksum, offset and length.
        auto numTables = u16 (data + 4);

        for (int i = 0; i < numTables; ++i)
        {
            auto* record = data + 12 + 16 * i;
            std::string tag (reinterpret_cast<const char*> (record), 4);
            auto offset = bigEndian (record + 8);

            // Records whose offset lies beyond the data are skipped; the table lengths are not
            // read.
            if (offset >= (juce::uint32) size)
                continue;

            auto* table = data + offset;

            if (tag == "head")
                tables.unitsPerEm = u16 (table + 18);
            else if (tag == "OS/2")
            {
                tables.weightClass = u16 (table + 4);
                tables.widthClass = u16 (table + 6);
            }
            else if (tag == "cmap")
            {
                // cmap lists encoding records from byte 4, 8 bytes each: platform, encoding and
                // subtable offset; only platform 3, encoding 1 (Unicode BMP) with a format-4
                // subtable is read.
                for (int s = 0; s < u16 (table + 2); ++s)
                {
                    auto* encoding = table + 4 + 8 * s;

                    if (u16 (encoding) != 3 || u16 (encoding + 2) != 1)
                        continue;

                    auto* sub = table + bigEndian (encoding + 4);

                    if (u16 (sub) != 4)
                        continue;

                    // Format 4 stores twice the segment count at byte 6, the end codes from byte
                    // 14, a 2-byte pad, then the start codes, deltas and range offsets, each array
                    // two bytes per segment.
                    auto segments = u16 (sub + 6) / 2;
                    auto* ends = sub + 14;
                    auto* starts = ends + 2 * segments + 2;
                    auto* deltas = starts + 2 * segments;
                    auto* rangeOffsets = deltas + 2 * segments;

                    for (int seg = 0; seg < segments; ++seg)
                    {
                        auto start = u16 (starts + 2 * seg), end = u16 (ends + 2 * seg);
                        auto delta = u16 (deltas + 2 * seg), rangeOffset = u16 (rangeOffsets + 2 * seg);

                        // A code of 0xFFFF is never mapped; it closes the final segment.
                        for (int c = start; c <= end && c != 0xffff; ++c)
                        {
                            int glyph = 0;

                            // With no range offset the glyph is the code plus delta, modulo 65536;
                            // otherwise the range offset is a byte distance from its own slot to
                            // the code's entry in the glyph array, and a zero entry there means no
                            // glyph.
                            if (rangeOffset == 0)
                                glyph = (c + delta) & 0xffff;
                            else if (auto g = u16 (rangeOffsets + 2 * seg + rangeOffset + 2 * (c - start)); g != 0)
                                glyph = (g + delta) & 0xffff;

                            // Glyph 0 is the missing-character glyph, so such codes are left out
                            // of the map.
                            if (glyph != 0)
                                tables.glyphForCharacter[(juce::juce_wchar) c] = glyph;
                        }
                    }
                }
            }
        }

        return tables;
    }
}

TEST (PanelTypeface, EmbeddedFontIsABoldNormalWidthFaceThatJuceLoads)
{
    auto tables = readFontTables (BinaryData::font_ttf, BinaryData::font_ttfSize);
    // A weight class of 700 is bold and a width class of 5 normal width.
    EXPECT_EQ (tables.unitsPerEm, 2048);
    EXPECT_EQ (tables.weightClass, 700);
    EXPECT_EQ (tables.widthClass, 5);

    // createSystemTypefaceFor builds a face from the bytes in memory and gives null when it
    // cannot; a non-empty outline for 'A' shows its glyph data was read.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::font_ttf, (size_t) BinaryData::font_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getStyle(), "Bold");
    EXPECT_TRUE (typeface->getName().isNotEmpty());

    juce::Path outline;
    typeface->getOutlineForGlyph ('A', outline);
    EXPECT_FALSE (outline.isEmpty());
}

TEST (PanelTypeface, SharedFaceIsOneObjectCreatedFromTheEmbeddedFont)
{
    auto& shared = getPanelTypeface();
    ASSERT_NE (shared, nullptr);
    // Two calls handing back the same pointer show the face is created once and shared.
    EXPECT_EQ (shared.get(), getPanelTypeface().get());
    EXPECT_EQ (shared->getStyle(), "Bold");

    // Same metrics as the embedded file loaded on its own, so it is that face and not a system one.
    auto direct = juce::Typeface::createSystemTypefaceFor (BinaryData::font_ttf, (size_t) BinaryData::font_ttfSize);
    // Name, ascent and the width of a sample string must match a fresh load of the embedded bytes.
    EXPECT_EQ (shared->getName(), direct->getName());
    EXPECT_FLOAT_EQ (shared->getAscent(), direct->getAscent());
    EXPECT_FLOAT_EQ (juce::Font (shared).getStringWidthFloat ("2.5.0"), juce::Font (direct).getStringWidthFloat ("2.5.0"));
}

TEST (PanelTypeface, CoversThePanelLegendsTheVersionAndOtherScripts)
{
    auto tables = readFontTables (BinaryData::font_ttf, BinaryData::font_ttfSize);

    const juce::String texts[] = {
        "VU-MODE:", "IN", "OUT", "OUT-IN", "TRIM", "X-TALK", "DRIVE", "OUTPUT", "ASYM MIX", "RESPONSE",
        "RELAXED", "VERSION", "Mireldusk", "MODEL OB-25", "2.5.0", "1 3 5 7 9 -16 -8 0 +8 +16 LF+ LF N HF HF+",
        "-20 -10 -7 -5 -3 -1 +1 +2 +3 VU", juce::String::charToString (0x2212),   // printed minus sign
        juce::CharPointer_UTF8 ("\xce\x91\xce\xa9\xce\xbb"),                          // Greek
        juce::CharPointer_UTF8 ("\xd0\x96\xd1\x8f\xd0\x81"),                          // Cyrillic
    };

    // Iterating a juce::String yields whole code points, so each character, spaces included, is
    // looked up rather than each UTF-8 byte.
    for (auto& text : texts)
        for (auto c : text)
            EXPECT_TRUE (tables.glyphForCharacter.count (c) > 0) << "U+" << juce::String::toHexString ((int) c);
}
