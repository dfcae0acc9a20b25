#include "SampleQuantiser.h"

#include <juce_core/juce_core.h>

#include <cmath>

SampleQuantiser::SampleQuantiser (int bitsPerSample) noexcept
    : shift (32 - bitsPerSample),
      scale (std::ldexp (1.0, bitsPerSample - 1)),
      lowest (-scale),
      highest (scale - 1.0)
{
}

int SampleQuantiser::convert (const float* source, int* destination, int numSamples) const noexcept
{
    int clipped = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = source[i];
        const auto step = (double) x * scale;
        int value;

        if (step >= lowest && step <= highest)
        {
            // Rounds half to even, like the FPU's default mode, without a library call.
            value = juce::roundToInt (step);
        }
        else
        {
            // Beyond full scale, or a NaN (which becomes silence).
            value = step > highest ? (int) highest : (step < lowest ? (int) lowest : 0);

            if (! (std::abs (x) <= 1.0f))
                ++clipped;
        }

        destination[i] = (int) ((unsigned int) value << shift);
    }

    return clipped;
}
