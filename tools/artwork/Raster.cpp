/*
 * Implements the raster toolkit: straight-alpha compositing, noise built from integer hashes, a
 * supersampled shader fill, and helpers that work on premultiplied images. The noise functions
 * build on each other: hash feeds hashUnit, which feeds both valueNoise and the jittered points of
 * cellular, and fbm sums octaves of valueNoise. shade, downsample and multiplyAlpha write
 * premultiplied pixels directly through BitmapData. Each one keeps every colour byte no greater
 * than its alpha.
 */
#include "Raster.h"

namespace Raster
{
    Rgba over (Rgba top, Rgba bottom)
    {
        // Porter-Duff "over" on straight colours. For example, half-transparent red over opaque
        // blue gives a = 1, r = 0.5 and b = 0.5.
        auto a = top.a + bottom.a * (1.0f - top.a);

        // Both inputs are fully transparent here, so returning zero avoids dividing by a zero
        // alpha.
        if (a <= 0.0f)
            return {};

        auto channel = [&] (float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
        return { channel (top.r, bottom.r), channel (top.g, bottom.g), channel (top.b, bottom.b), a };
    }

    //==============================================================================
    uint32_t hash (uint32_t x)
    {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    }

    uint32_t hash (int x, int y, uint32_t seed)
    {
        // The seed is hashed first, then folded into y, and the hashed result is folded into x
        // before a final hash.
        return hash ((uint32_t) x * 0x9e3779b1u ^ hash ((uint32_t) y * 0x85ebca77u + hash (seed)));
    }

    float hashUnit (int x, int y, uint32_t seed)
    {
        // The top 24 bits divided by 2^24 fit exactly in a float's mantissa, and the largest
        // result is (2^24 - 1) / 2^24, which is below 1.
        return (float) (hash (x, y, seed) >> 8) / 16777216.0f;
    }

    float valueNoise (float x, float y, uint32_t seed)
    {
        auto x0 = (int) std::floor (x);
        auto y0 = (int) std::floor (y);
        auto fx = x - (float) x0;
        auto fy = y - (float) y0;
        // The weights 3t² - 2t³ have zero slope at lattice points, so the blend of the four corner
        // values shows no creases along cell edges.
        auto sx = fx * fx * (3.0f - 2.0f * fx);
        auto sy = fy * fy * (3.0f - 2.0f * fy);

        auto v00 = hashUnit (x0, y0, seed);
        auto v10 = hashUnit (x0 + 1, y0, seed);
        auto v01 = hashUnit (x0, y0 + 1, seed);
        auto v11 = hashUnit (x0 + 1, y0 + 1, seed);

        auto top = v00 + (v10 - v00) * sx;
        auto bottom = v01 + (v11 - v01) * sx;
        return top + (bottom - top) * sy;
    }

    float fbm (float x, float y, int octaves, uint32_t seed)
    {
        float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;

        for (int i = 0; i < octaves; ++i)
        {
            // Each octave uses seed + i * 101 so that it draws different lattice values.
            sum += amplitude * valueNoise (x, y, seed + (uint32_t) i * 101u);
            norm += amplitude;
            // Coordinates grow about 2.03 times per octave, and the offsets shift each octave's
            // lattice. Amplitude halves each time, and dividing by norm rescales the sum; with
            // three octaves norm is 0.875.
            x = x * 2.03f + 17.1f;
            y = y * 2.03f + 5.3f;
            amplitude *= 0.5f;
        }

        return sum / norm;
    }

    void cellular (float x, float y, uint32_t seed, float& nearest, float& secondNearest)
    {
        auto cx = (int) std::floor (x);
        auto cy = (int) std::floor (y);
        // The 1e9 values act as sentinels, replaced by the first real distances found.
        nearest = secondNearest = 1.0e9f;

        for (int j = -1; j <= 1; ++j)
        {
            for (int i = -1; i <= 1; ++i)
            {
                // Each cell in the 3 x 3 block around (x, y) has one feature point, placed between
                // 0.1 and 0.9 across the cell. Two different seeds give the x and y jitter.
                auto px = (float) (cx + i) + 0.1f + 0.8f * hashUnit (cx + i, cy + j, seed);
                auto py = (float) (cy + j) + 0.1f + 0.8f * hashUnit (cx + i, cy + j, seed + 7u);
                auto d = std::hypot (px - x, py - y);

                if (d < nearest)
                {
                    // A new nearest distance pushes the old one down to second place, so the two
                    // smallest distances are always kept in order.
                    secondNearest = nearest;
                    nearest = d;
                }
                else if (d < secondNearest)
                {
                    secondNearest = d;
                }
            }
        }
    }

    //==============================================================================
    void shade (juce::Image& image, juce::Rectangle<int> area, int ss,
                const std::function<Rgba (float x, float y)>& shader)
    {
        // Clipping to the image keeps every getPixelPointer call inside the bitmap.
        area = area.getIntersection (image.getBounds());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        auto inverseCount = 1.0f / (float) (ss * ss);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

                for (int j = 0; j < ss; ++j)
                {
                    for (int i = 0; i < ss; ++i)
                    {
                        // Samples sit at the centres of ss x ss sub-cells. With ss = 2 the offsets
                        // are 0.25 and 0.75, and inverseCount is 0.25.
                        auto c = shader ((float) x + ((float) i + 0.5f) / (float) ss,
                                         (float) y + ((float) j + 0.5f) / (float) ss);
                        auto alpha = clamp01 (c.a);
                        // Colours are weighted by their clamped alpha, so the averages come out
                        // premultiplied.
                        r += clamp01 (c.r) * alpha;
                        g += clamp01 (c.g) * alpha;
                        b += clamp01 (c.b) * alpha;
                        a += alpha;
                    }
                }

                auto toByte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 255.0f)); };
                auto alphaByte = toByte (a * inverseCount);
                // Each colour channel is rounded on its own, so one could end up a step above
                // alpha. Capping each colour byte at the alpha byte keeps the pixel valid
                // premultiplied ARGB.
                auto limit = [alphaByte] (juce::uint8 v) { return juce::jmin (v, alphaByte); };

                auto* pixel = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                // The pixel is overwritten, not blended with what was there.
                pixel->setARGB (alphaByte,
                                limit (toByte (r * inverseCount)),
                                limit (toByte (g * inverseCount)),
                                limit (toByte (b * inverseCount)));
            }
        }
    }

    juce::Image downsample (const juce::Image& source, int factor)
    {
        // Integer division drops any leftover edge, so a source 101 pixels wide with factor 2
        // gives 50 pixels and ignores the last column.
        auto w = source.getWidth() / factor;
        auto h = source.getHeight() / factor;
        auto result = blank (w, h);

        juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        auto count = factor * factor;

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int a = 0, r = 0, g = 0, b = 0;

                for (int j = 0; j < factor; ++j)
                {
                    for (int i = 0; i < factor; ++i)
                    {
                        auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x * factor + i, y * factor + j));
                        a += p->getAlpha();
                        r += p->getRed();
                        g += p->getGreen();
                        b += p->getBlue();
                    }
                }

                // Adding count / 2 before dividing rounds to the nearest value: with count 4, a
                // sum of 10 gives 3.
                auto average = [count] (int v) { return (juce::uint8) ((v + count / 2) / count); };
                auto* q = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
                q->setARGB (average (a), average (r), average (g), average (b));
            }
        }

        return result;
    }

    juce::Image drawSupersampled (int width, int height, int factor,
                                  const std::function<void (juce::Graphics&)>& draw)
    {
        auto canvas = blank (width * factor, height * factor);

        {
            // This scope ends the Graphics context before downsample reads the canvas.
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale ((float) factor));
            draw (g);
        }

        return downsample (canvas, factor);
    }

    juce::Image blank (int width, int height)
    {
        // A software image, so that pixel access and drawing never depend on a display.
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    void composite (juce::Image& bottom, const juce::Image& top, int x, int y)
    {
        juce::Graphics g (bottom);
        g.drawImageAt (top, x, y);
    }

    void multiplyAlpha (juce::Image& image, const std::function<float (int x, int y)>& mask)
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto m = clamp01 (mask (x, y));

                // A mask value of 1 or more leaves the pixel as it is, so no write is needed.
                if (m >= 1.0f)
                    continue;

                auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                // All four channels are multiplied by the same m, so the pixel stays
                // premultiplied.
                auto scale = [m] (juce::uint8 v) { return (juce::uint8) std::lround ((float) v * m); };
                p->setARGB (scale (p->getAlpha()), scale (p->getRed()), scale (p->getGreen()), scale (p->getBlue()));
            }
        }
    }
}
