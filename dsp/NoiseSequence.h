#pragma once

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
        state = (state * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        return (double) (std::uint32_t) (state >> 16) / 4294967296.0;
    }

private:
    std::uint64_t state = 0;
};
