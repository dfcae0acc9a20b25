// The waveshaper's four-lane path. Only the functions marked below are compiled for AVX2, so
// the inline code this file shares with the rest of the program stays runnable on any x86 CPU.
// Each lane does exactly what the two-lane path does to it, with the same IEEE operations in
// the same order (no fused multiply-adds), so the bits are the same.

#include "Waveshaper.h"
#include "Quad.h"
#include "WaveshaperStepsAvx2.h"

#if ORBEL_AVX2_PATH

#include <immintrin.h>

#define ORBEL_AVX2 __attribute__ ((target ("avx2"), always_inline)) inline

namespace
{
    ORBEL_AVX2 Quad quad (StereoPair low, StereoPair high) noexcept     { return _mm256_set_m128d (high, low); }
    ORBEL_AVX2 StereoPair lowPair (Quad q) noexcept                      { return _mm256_castpd256_pd128 (q); }
    ORBEL_AVX2 StereoPair highPair (Quad q) noexcept                     { return _mm256_extractf128_pd (q, 1); }
    ORBEL_AVX2 Quad load (const StereoPair* p) noexcept                  { return _mm256_load_pd ((const double*) p); }
    ORBEL_AVX2 void store (StereoPair* p, Quad q) noexcept               { _mm256_store_pd ((double*) p, q); }

    // Two all-pass branches in one: lanes 0 and 1 from the first, 2 and 3 from the second.
    struct QuadBranch
    {
        Quad lastInput;
        Quad lastOutput[HalfbandFilter::sectionsPerChain];
    };

    ORBEL_AVX2 QuadBranch join (const AllPassBranch::State& low, const AllPassBranch::State& high) noexcept
    {
        QuadBranch q;
        q.lastInput = quad (low.lastInput, high.lastInput);

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
            q.lastOutput[i] = quad (low.lastOutput[i], high.lastOutput[i]);

        return q;
    }

    ORBEL_AVX2 void split (const QuadBranch& q, AllPassBranch::State& low, AllPassBranch::State& high) noexcept
    {
        low.lastInput = lowPair (q.lastInput);
        high.lastInput = highPair (q.lastInput);

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            low.lastOutput[i] = lowPair (q.lastOutput[i]);
            high.lastOutput[i] = highPair (q.lastOutput[i]);
        }
    }

    // AllPassBranch::tick, four lanes wide.
    ORBEL_AVX2 Quad tick (QuadBranch& s, Quad x, const Quad (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        Quad previousInput = s.lastInput;
        s.lastInput = x;

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            const Quad y = previousInput + coefficients[i] * (x - s.lastOutput[i]);
            previousInput = s.lastOutput[i];
            s.lastOutput[i] = y;
            x = y;
        }

        return x;
    }

    // Chain A's coefficients in lanes 0 and 1, chain B's in 2 and 3.
    ORBEL_AVX2 void bothChains (Quad (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
            coefficients[i] = quad (HalfbandFilter::chainAPairs[i], HalfbandFilter::chainBPairs[i]);
    }
}

__attribute__ ((target ("avx2")))
void Waveshaper::upsampleAvx2 (const StereoPair* samples, int start, int numSamples) noexcept
{
    Quad chains[HalfbandFilter::sectionsPerChain];
    bothChains (chains);

    // Both chains take the same sample; lanes 0 and 1 give the first doubled-rate sample of
    // each channel, lanes 2 and 3 the second. x + 0 and 0 + x round alike.
    auto up = join (upsampler.chainA.state, upsampler.chainB.state);
    const Quad silent {};

    // Four samples an iteration: the sections' memories then trade registers instead of being
    // copied every sample.
    const StereoPair* in = samples + start;
    StereoPair* out = ticks + 2 * start;

   #pragma GCC unroll 4
    for (int i = 0; i < numSamples; ++i)
    {
        const StereoPair x = oversampling * in[i];
        store (out + 2 * i, 0.5 * (tick (up, quad (x, x), chains) + silent));
    }

    split (up, upsampler.chainA.state, upsampler.chainB.state);
}

__attribute__ ((target ("avx2")))
void Waveshaper::downsampleAvx2 (StereoPair* samples, int start, int numSamples) noexcept
{
    Quad chains[HalfbandFilter::sectionsPerChain];
    bothChains (chains);

    // Chain A on the first doubled-rate sample, chain B on the second.
    auto down = join (downsampler.chainA.state, downsampler.chainB.state);
    StereoPair lastB = downsampler.lastB;

    const StereoPair* in = ticks + 2 * start;
    StereoPair* out = samples + start;

   #pragma GCC unroll 4
    for (int i = 0; i < numSamples; ++i)
    {
        const Quad y = tick (down, load (in + 2 * i), chains);
        out[i] = 0.5 * (lowPair (y) + lastB);
        lastB = highPair (y);
    }

    split (down, downsampler.chainA.state, downsampler.chainB.state);
    downsampler.lastB = lastB;
}

// Flattened: the curve's step is inlined into the loop that runs it.
__attribute__ ((target ("avx2"), flatten))
void Waveshaper::processAvx2 (StereoPair* samples, int numSamples) noexcept
{
    runSteps (StepsAvx2 (*this, samples), numSamples);
}

#endif
