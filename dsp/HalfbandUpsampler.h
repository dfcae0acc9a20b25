#pragma once

#include "AllPassBranch.h"

// The interpolating half-band filter of the 2× oversampler, in host-rate form. Fed a sample
// followed by an inserted zero, a HalfbandFilter's odd-tick branches only ever see zeros and
// stay exactly zero, so each host sample costs one pass through each chain's even branch:
// chain A gives the first doubled-rate output, chain B (one tick late) the second.
class HalfbandUpsampler
{
public:
    struct Output
    {
        StereoPair first, second;
    };

    // x is the sample of the zero-stuffed stream, already scaled to make up for the zeros.
    Output process (StereoPair x) noexcept
    {
        const StereoPair yA = chainA.process (x, HalfbandFilter::chainAPairs);
        const StereoPair yB = chainB.process (x, HalfbandFilter::chainBPairs);
        return { 0.5 * (yA + silentBranch), 0.5 * (silentBranch + yB) };
    }

    struct MonoOutput
    {
        double first, second;
    };

    MonoOutput process (int channel, double x) noexcept
    {
        const double yA = chainA.process (channel, x, HalfbandFilter::chainA);
        const double yB = chainB.process (channel, x, HalfbandFilter::chainB);
        return { 0.5 * (yA + 0.0), 0.5 * (0.0 + yB) };
    }

    // A block of host samples, each scaled by scale first (the make-up for the zeros): the two
    // doubled-rate samples of each go to first and second.
    void process (const StereoPair* x, double scale, StereoPair* first, StereoPair* second, int numSamples) noexcept
    {
        auto a = chainA.state;
        auto b = chainB.state;

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoPair in = scale * x[i];
            const StereoPair yA = AllPassBranch::tick (a, in, HalfbandFilter::chainAPairs);
            const StereoPair yB = AllPassBranch::tick (b, in, HalfbandFilter::chainBPairs);
            first[i] = 0.5 * (yA + silentBranch);
            second[i] = 0.5 * (silentBranch + yB);
        }

        chainA.state = a;
        chainB.state = b;
    }

    // Channel 0 alone, both chains side by side: each host sample's two doubled-rate samples
    // come out as one pair, the first in lane 0.
    void process (const double* x, double scale, StereoPair* ticks, int numSamples) noexcept
    {
        auto s = AllPassBranch::channelZeroOf (chainA, chainB);

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoPair y = AllPassBranch::tick (s, stereoPair (scale * x[i]), HalfbandFilter::chainsSideBySide);

            // x + 0 and 0 + x round alike, so both lanes can add the silent branch the same way.
            ticks[i] = 0.5 * (y + silentBranch);
        }

        AllPassBranch::storeChannelZero (s, chainA, chainB);
    }

private:
    friend class Waveshaper;   // its four-lane path runs both chains as one

    // What the odd-tick branches output forever. Added, not left out, because the sum turns a
    // negative zero into a positive one, as in the full filter.
    static constexpr StereoPair silentBranch {};

    AllPassBranch chainA, chainB;
};
