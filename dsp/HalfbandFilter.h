#pragma once

#include "StereoPair.h"

// Polyphase IIR half-band low-pass for one channel, running at the doubled rate of the 2×
// oversampler: two chains of four second-order all-pass sections whose outputs are averaged,
// chain B's one tick late. Unity gain at DC.
//
// This is the filter in its natural, sample-by-sample form. The oversampler runs the
// equivalent host-rate forms HalfbandUpsampler and HalfbandDownsampler, which skip the work
// whose result is never heard; tests hold them to this one bit for bit.
class HalfbandFilter
{
public:
    static constexpr int sectionsPerChain = 4;

    static constexpr double chainA[sectionsPerChain] { 0.035832788431062107, 0.2720401433964576,
                                                      0.57205719723570025, 0.82712476199732399 };
    static constexpr double chainB[sectionsPerChain] { 0.1340901419430669, 0.42432487127186852,
                                                      0.70629214213863944, 0.94150309417375511 };

    // The same, in both lanes, for filters that run both channels together.
    static constexpr StereoPair chainAPairs[sectionsPerChain] { { chainA[0], chainA[0] }, { chainA[1], chainA[1] },
                                                               { chainA[2], chainA[2] }, { chainA[3], chainA[3] } };
    static constexpr StereoPair chainBPairs[sectionsPerChain] { { chainB[0], chainB[0] }, { chainB[1], chainB[1] },
                                                               { chainB[2], chainB[2] }, { chainB[3], chainB[3] } };

    // Chain A in lane 0 and chain B in lane 1, for running both chains of one channel at once.
    static constexpr StereoPair chainsSideBySide[sectionsPerChain] { { chainA[0], chainB[0] }, { chainA[1], chainB[1] },
                                                                    { chainA[2], chainB[2] }, { chainA[3], chainB[3] } };

    HalfbandFilter() noexcept
    {
        for (int i = 0; i < sectionsPerChain; ++i)
        {
            sectionsA[i].a = chainA[i];
            sectionsB[i].a = chainB[i];
        }
    }

    // Advances one tick and returns the filtered sample.
    double tick (double x) noexcept
    {
        const double yA = run (sectionsA, x);
        const double y = 0.5 * (yA + lastB);
        lastB = run (sectionsB, x);
        return y;
    }

    // Advances one tick exactly as tick() does, without forming the output.
    void advance (double x) noexcept
    {
        run (sectionsA, x);
        lastB = run (sectionsB, x);
    }

private:
    // y = x[n-2] + a (x[n] - y[n-2])
    struct AllPass
    {
        double a = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double process (double x) noexcept
        {
            const double y = x2 + a * (x - y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    static double run (AllPass (&sections)[sectionsPerChain], double x) noexcept
    {
        for (auto& section : sections)
            x = section.process (x);

        return x;
    }

    AllPass sectionsA[sectionsPerChain];
    AllPass sectionsB[sectionsPerChain];
    double lastB = 0.0;
};
