#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <functional>

/*  Small raster toolkit for the artwork generator.

    Everything here is deterministic: noise comes from integer hashes of lattice coordinates and
    a fixed seed, never from a clock, so running the generator twice gives the same pixels.
*/
namespace Raster
{
    //==============================================================================
    /** A straight (not premultiplied) colour with float channels in 0..1. */
    struct Rgba
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

        static Rgba fromColour (juce::Colour c, float alpha = 1.0f)
        {
            return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() * alpha };
        }

        static Rgba rgb (int r, int g, int b, float alpha = 1.0f)
        {
            return { (float) r / 255.0f, (float) g / 255.0f, (float) b / 255.0f, alpha };
        }

        Rgba withAlpha (float alpha) const            { return { r, g, b, alpha }; }
        Rgba scaled (float k) const                   { return { r * k, g * k, b * k, a }; }
    };

    inline Rgba mix (Rgba x, Rgba y, float t)
    {
        return { x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t };
    }

    /** Paints 'top' over 'bottom' (both straight colours), returning a straight colour. */
    Rgba over (Rgba top, Rgba bottom);

    inline float clamp01 (float v)                     { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    inline float smoothstep (float e0, float e1, float x)
    {
        auto t = clamp01 ((x - e0) / (e1 - e0));
        return t * t * (3.0f - 2.0f * t);
    }

    //==============================================================================
    // Deterministic noise.

    uint32_t hash (uint32_t x);
    uint32_t hash (int x, int y, uint32_t seed);

    /** Uniform value in [0, 1) for a lattice point. */
    float hashUnit (int x, int y, uint32_t seed);

    /** Smooth value noise in [0, 1]. */
    float valueNoise (float x, float y, uint32_t seed);

    /** Fractal sum of value noise in roughly [0, 1]. */
    float fbm (float x, float y, int octaves, uint32_t seed);

    /** Distances to the nearest and second-nearest feature point of a jittered grid
        (cellular noise); the gap between them is small along cell borders. */
    void cellular (float x, float y, uint32_t seed, float& nearest, float& secondNearest);

    //==============================================================================
    /** Fills 'area' of 'image' (ARGB) by evaluating 'shader' at ss x ss points per pixel and
        averaging the premultiplied results, which anti-aliases procedural edges. Pixels
        outside 'area' are left alone; pixels inside are replaced. */
    void shade (juce::Image& image, juce::Rectangle<int> area, int ss,
                const std::function<Rgba (float x, float y)>& shader);

    /** Averages factor x factor blocks of a premultiplied ARGB image. */
    juce::Image downsample (const juce::Image& source, int factor);

    /** Draws with juce::Graphics into a canvas 'factor' times larger than width x height, in
        the coordinates of the final size, and returns the downsampled ARGB result. */
    juce::Image drawSupersampled (int width, int height, int factor,
                                  const std::function<void (juce::Graphics&)>& draw);

    /** A blank, fully transparent ARGB image. */
    juce::Image blank (int width, int height);

    /** Composites 'top' over 'bottom' in place (same size, premultiplied ARGB). */
    void composite (juce::Image& bottom, const juce::Image& top, int x = 0, int y = 0);

    /** Multiplies every pixel's coverage by the matching value of 'mask' (0..1). */
    void multiplyAlpha (juce::Image& image, const std::function<float (int x, int y)>& mask);
}
