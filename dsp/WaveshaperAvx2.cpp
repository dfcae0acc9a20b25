// The waveshaper's four-lane path. Only the functions marked below are compiled for AVX2, so
// the inline code this file shares with the rest of the program stays runnable on any x86 CPU.
// Each lane does exactly what the two-lane path does to it, with the same IEEE operations in
// the same order (no fused multiply-adds), so the bits are the same.

#include "Waveshaper.h"

#if ORBEL_AVX2_PATH

#include <immintrin.h>

#define ORBEL_AVX2 __attribute__ ((target ("avx2"), always_inline)) inline

namespace
{
    // Four doubles: lanes 0 and 1 hold one StereoPair, lanes 2 and 3 another.
    typedef double Quad __attribute__ ((vector_size (32)));

    ORBEL_AVX2 Quad quad (StereoPair low, StereoPair high) noexcept     { return _mm256_set_m128d (high, low); }
    ORBEL_AVX2 StereoPair lowPair (Quad q) noexcept                      { return _mm256_castpd256_pd128 (q); }
    ORBEL_AVX2 StereoPair highPair (Quad q) noexcept                     { return _mm256_extractf128_pd (q, 1); }
    ORBEL_AVX2 Quad broadcast (double x) noexcept                        { return _mm256_set1_pd (x); }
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
void Waveshaper::processAvx2 (StereoPair* samples, int numSamples) noexcept
{
    Quad chains[HalfbandFilter::sectionsPerChain];
    bothChains (chains);

    // Upsampling: both chains take the same sample; lanes 0 and 1 give the first doubled-rate
    // sample of each channel, lanes 2 and 3 the second. x + 0 and 0 + x round alike.
    {
        auto up = join (upsampler.chainA.state, upsampler.chainB.state);
        const Quad silent {};

        // Two samples an iteration: the sections' memories then trade registers instead of
        // being copied every sample.
       #pragma GCC unroll 2
        for (int i = 0; i < numSamples; ++i)
        {
            const StereoPair in = oversampling * samples[i];
            store (ticks + 2 * i, 0.5 * (tick (up, quad (in, in), chains) + silent));
        }

        split (up, upsampler.chainA.state, upsampler.chainB.state);
    }

    // The curve: the smoother runs through the two doubled-rate samples in turn, the curve and
    // the correction filter take all four lanes at once.
    {
        const Quad one { 1.0, 1.0, 1.0, 1.0 };

        // The halves' factors, picked lane by lane; the factors a half does not have are 1.
        const Quad positiveIn = broadcast (e), positiveOut = broadcast (invE);
        const Quad negativeIn = broadcast (rNeg), negativeOut = broadcast (invRNeg);
        const Quad evenAmount = quad (even, even);
        const Quad cPows = quad (cPow, cPow);
        const Quad invPows = quad (invPow, invPow);
        const Quad smoothing = quad (b, b);
        StereoPair m = smoother;
        StereoPair previous = previousCurve;

        for (int i = 0; i < numSamples; ++i)
        {
            const Quad h = load (ticks + 2 * i);
            const Quad bh = smoothing * h;
            const StereoPair m0 = oneMinusB * m + lowPair (bh);
            m = oneMinusB * m0 + highPair (bh);
            const Quad mm = quad (m0, m);

            const Quad positive = (Quad) (h > 0.0);

            const Quad pIn = _mm256_blendv_pd (one, positiveIn, positive) * mm;
            const Quad p = pIn / _mm256_sqrt_pd (pIn * pIn + one) * _mm256_blendv_pd (one, positiveOut, positive);

            const Quad qIn = _mm256_blendv_pd (negativeIn, one, positive) * (mm * mm);
            const Quad q = qIn / _mm256_sqrt_pd (qIn * qIn + one) * _mm256_blendv_pd (negativeOut, one, positive);

            const Quad w = p - evenAmount * q;
            store (ticks + 2 * i, (w - cPows * quad (previous, lowPair (w))) * invPows);
            previous = highPair (w);
        }

        smoother = m;
        previousCurve = previous;
    }

    // Decimation: chain A on the first doubled-rate sample, chain B on the second.
    {
        auto down = join (downsampler.chainA.state, downsampler.chainB.state);
        StereoPair lastB = downsampler.lastB;

       #pragma GCC unroll 2
        for (int i = 0; i < numSamples; ++i)
        {
            const Quad y = tick (down, load (ticks + 2 * i), chains);
            samples[i] = 0.5 * (lowPair (y) + lastB);
            lastB = highPair (y);
        }

        split (down, downsampler.chainA.state, downsampler.chainB.state);
        downsampler.lastB = lastB;
    }
}

#endif
