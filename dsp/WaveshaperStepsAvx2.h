#pragma once

#include "Quad.h"
#include "Waveshaper.h"

#if ORBEL_AVX2_PATH

#include <immintrin.h>

// Waveshaper::Steps on four lanes. The curve and the correction filter at one host sample: the
// smoother runs through the sample's two doubled-rate ticks in turn, the curve and the correction
// take all four lanes at once. Each lane does exactly what the two-lane path does to it.
// Everything here is compiled for AVX2.
class Waveshaper::StepsAvx2
{
public:
    __attribute__ ((target ("avx2")))
    StepsAvx2 (Waveshaper& w, StereoPair* samplesToShape) noexcept
        : shaper (w),
          samples (samplesToShape),
          ticks (w.ticks),
          positiveIn (_mm256_set1_pd (w.e)), positiveOut (_mm256_set1_pd (w.invE)),
          negativeIn (_mm256_set1_pd (w.rNeg)), negativeOut (_mm256_set1_pd (w.invRNeg)),
          evenAmount (_mm256_set_m128d (w.even, w.even)),
          cPows (_mm256_set_m128d (w.cPow, w.cPow)),
          invPows (_mm256_set_m128d (w.invPow, w.invPow)),
          smoothing (_mm256_set_m128d (w.b, w.b)),
          oneMinusB (w.oneMinusB),
          m (w.smoother),
          previous (w.previousCurve)
    {
    }

    void upsample (int start, int numSamples) noexcept      { shaper.upsampleAvx2 (samples, start, numSamples); }
    void downsample (int start, int numSamples) noexcept    { shaper.downsampleAvx2 (samples, start, numSamples); }

    // Host sample i of the chunk, in place on its two ticks.
    __attribute__ ((target ("avx2")))
    void shape (int i) noexcept
    {
        const Quad one { 1.0, 1.0, 1.0, 1.0 };
        const Quad h = _mm256_load_pd ((const double*) (ticks + 2 * i));
        const Quad bh = smoothing * h;
        const StereoPair m0 = oneMinusB * m + _mm256_castpd256_pd128 (bh);
        m = oneMinusB * m0 + _mm256_extractf128_pd (bh, 1);
        const Quad mm = _mm256_set_m128d (m, m0);

        // The halves' factors, picked lane by lane; the factors a half does not have are 1.
        const Quad positive = (Quad) (h > 0.0);

        const Quad pIn = _mm256_blendv_pd (one, positiveIn, positive) * mm;
        const Quad p = pIn / _mm256_sqrt_pd (pIn * pIn + one) * _mm256_blendv_pd (one, positiveOut, positive);

        const Quad qIn = _mm256_blendv_pd (negativeIn, one, positive) * (mm * mm);
        const Quad q = qIn / _mm256_sqrt_pd (qIn * qIn + one) * _mm256_blendv_pd (negativeOut, one, positive);

        const Quad w = p - evenAmount * q;
        const Quad z = (w - cPows * _mm256_set_m128d (_mm256_castpd256_pd128 (w), previous)) * invPows;
        _mm256_store_pd ((double*) (ticks + 2 * i), z);
        previous = _mm256_extractf128_pd (w, 1);
    }

    // Hands the smoother's and the correction filter's memories back to the waveshaper.
    void finish() noexcept
    {
        shaper.smoother = m;
        shaper.previousCurve = previous;
    }

private:
    Waveshaper& shaper;
    StereoPair* samples;
    StereoPair* ticks;
    Quad positiveIn, positiveOut, negativeIn, negativeOut, evenAmount, cPows, invPows, smoothing;
    StereoPair oneMinusB, m, previous;
};

#endif
