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

private:
    AllPassBranch chainA, chainB;
    StereoPair lastB {};
};
