// The oversampler's two half-band filters per channel, for one host sample of a stereo pair:
// the plain filters ticking at the doubled rate, against the host-rate forms that run both
// channels together and skip the branches nobody hears. Both give the same bits.

#include "dsp/HalfbandDownsampler.h"
#include "dsp/HalfbandFilter.h"
#include "dsp/HalfbandUpsampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr int blockSize = 512;

    void halfbandPlain (benchmark::State& state)
    {
        HalfbandFilter up[2], down[2];
        double x[blockSize];

        for (int i = 0; i < blockSize; ++i)
            x[i] = std::sin (i * 0.1);

        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    const double first = up[ch].tick (2.0 * x[i]);
                    const double second = up[ch].tick (0.0);
                    benchmark::DoNotOptimize (down[ch].tick (first));
                    down[ch].advance (second);
                }
            }
        }

        state.counters["s/frame"] = benchmark::Counter ((double) blockSize,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
    }

    void halfbandHostRate (benchmark::State& state)
    {
        HalfbandUpsampler up;
        HalfbandDownsampler down;
        double x[blockSize];

        for (int i = 0; i < blockSize; ++i)
            x[i] = std::sin (i * 0.1);

        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto h = up.process (stereoPair (2.0 * x[i]));
                benchmark::DoNotOptimize (down.process (h.first, h.second));
            }
        }

        state.counters["s/frame"] = benchmark::Counter ((double) blockSize,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
    }
}

BENCHMARK (halfbandPlain);
BENCHMARK (halfbandHostRate);
