#pragma once

#include "AllPassBranch.h"

// The decimating half-band filter of the 2× oversampler, in host-rate form. Only every second
// output of a HalfbandFilter is kept, and that output reads chain A at the kept tick and chain B
// at the tick before; so chain A only needs its even branch and chain B its odd one, and the
// other two branches, whose results are never heard, are not computed.
class HalfbandDownsampler
{
public:
    // first and second are the two doubled-rate samples of one host sample, in time order.
    StereoPair process (StereoPair first, StereoPair second) noexcept
    {
        const StereoPair y = 0.5 * (chainA.process (first, HalfbandFilter::chainAPairs) + lastB);
        lastB = chainB.process (second, HalfbandFilter::chainBPairs);
        return y;
    }

    double process (int channel, double first, double second) noexcept
    {
        const double y = 0.5 * (chainA.process (channel, first, HalfbandFilter::chainA) + lastB[channel]);
        lastB[channel] = chainB.process (channel, second, HalfbandFilter::chainB);
        return y;
    }

    // A block: the doubled-rate pairs first and second in, one host sample each out.
    void process (const StereoPair* first, const StereoPair* second, StereoPair* out, int numSamples) noexcept
    {
        auto a = chainA.state;
        auto b = chainB.state;
        auto previousB = lastB;

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = 0.5 * (AllPassBranch::tick (a, first[i], HalfbandFilter::chainAPairs) + previousB);
            previousB = AllPassBranch::tick (b, second[i], HalfbandFilter::chainBPairs);
        }

        chainA.state = a;
        chainB.state = b;
        lastB = previousB;
    }

    // Channel 0 alone, both chains side by side: ticks holds each host sample's two
    // doubled-rate samples, the first in lane 0.
    void process (const StereoPair* ticks, double* out, int numSamples) noexcept
    {
        auto s = AllPassBranch::channelZeroOf (chainA, chainB);
        double previousB = lastB[0];

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoPair y = AllPassBranch::tick (s, ticks[i], HalfbandFilter::chainsSideBySide);
            out[i] = 0.5 * (y[0] + previousB);
            previousB = y[1];
        }

        AllPassBranch::storeChannelZero (s, chainA, chainB);
        lastB[0] = previousB;
    }

private:
    friend class Waveshaper;   // its four-lane path runs both chains as one

    AllPassBranch chainA, chainB;
    StereoPair lastB {};
};
