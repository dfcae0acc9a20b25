#pragma once

#include "CpuPath.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The output noise: exactly the values juce::Random::nextDouble() gives from the same seed (the
// same 48-bit congruential generator), but drawn inline; the stereo path takes two per sample,
// where an out-of-line call costs more than the draw itself.
class NoiseSequence
{
public:
    // Seeded randomly, as a default-constructed juce::Random is.
    NoiseSequence()                                 { setSeed (juce::Random().getSeed()); }

    void setSeed (juce::int64 seed) noexcept        { state = (std::uint64_t) seed; }

    // Uniform in [0, 1).
    double nextDouble() noexcept
    {
        // The generator works modulo 2^48; the state is kept modulo 2^64 instead, which leaves
        // its low 48 bits, the only ones read, the same, and saves the mask on every draw.
        state = state * multiplier + increment;
        return (double) (std::uint32_t) (state >> 16) / 4294967296.0;
    }

    // The next count draws, in order: the same values as count calls of nextDouble().
    void fill (double* out, int count) noexcept;

private:
   #if ORBEL_AVX2_PATH
    void fillAvx2 (double* out, int count) noexcept;
   #endif

    static constexpr std::uint64_t multiplier = 0x5deece66dULL, increment = 11;

    std::uint64_t state = 0;
};
