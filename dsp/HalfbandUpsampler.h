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

private:
    // What the odd-tick branches output forever. Added, not left out, because the sum turns a
    // negative zero into a positive one, as in the full filter.
    static constexpr StereoPair silentBranch {};

    AllPassBranch chainA, chainB;
};
