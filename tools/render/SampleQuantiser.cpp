#include "SampleQuantiser.h"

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
        auto step = std::nearbyint ((double) source[i] * scale);

        // Written so that a NaN lands here too (and becomes silence).
        if (! (step >= lowest && step <= highest))
        {
            step = step > highest ? highest : (step < lowest ? lowest : 0.0);
            ++clipped;
        }

        destination[i] = (int) ((unsigned int) (int) step << shift);
    }

    return clipped;
}
