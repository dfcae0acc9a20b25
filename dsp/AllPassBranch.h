#pragma once

#include "HalfbandFilter.h"
#include "StereoPair.h"

// One chain of a half-band filter seen from the host rate. The sections delay by two ticks of
// the doubled rate, so the even and the odd ticks form two independent branches; on one branch
// each section is y = x[n-1] + a (x[n] - y[n-1]) at the host rate. A section's input history is
// the previous section's output history, so the branch keeps one input and one output per
// section. Both channels run in lockstep.
class AllPassBranch
{
public:
    // The branch's memory; block loops copy it into locals so that it stays in registers.
    struct State
    {
        StereoPair lastInput {};
        StereoPair lastOutput[HalfbandFilter::sectionsPerChain] {};
    };

    // One host-rate tick of a branch held in s. The coefficients may differ between the lanes,
    // which lets one pair run two different chains side by side.
    static StereoPair tick (State& s, StereoPair x,
                            const StereoPair (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        StereoPair previousInput = s.lastInput;
        s.lastInput = x;

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            const StereoPair y = previousInput + coefficients[i] * (x - s.lastOutput[i]);
            previousInput = s.lastOutput[i];
            s.lastOutput[i] = y;
            x = y;
        }

        return x;
    }

    StereoPair process (StereoPair x, const StereoPair (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        return tick (state, x, coefficients);
    }

    double process (int channel, double x, const double (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        double previousInput = state.lastInput[channel];
        state.lastInput[channel] = x;

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            const double y = previousInput + coefficients[i] * (x - state.lastOutput[i][channel]);
            previousInput = state.lastOutput[i][channel];
            state.lastOutput[i][channel] = y;
            x = y;
        }

        return x;
    }

    // Channel 0 of two branches, side by side in one pair: lane 0 from a, lane 1 from b. The
    // mono path runs both chains of a half-band filter at once this way.
    static State channelZeroOf (const AllPassBranch& a, const AllPassBranch& b) noexcept
    {
        State s;
        s.lastInput = stereoPair (a.state.lastInput[0], b.state.lastInput[0]);

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
            s.lastOutput[i] = stereoPair (a.state.lastOutput[i][0], b.state.lastOutput[i][0]);

        return s;
    }

    // Puts such a pair back into channel 0 of the two branches.
    static void storeChannelZero (const State& s, AllPassBranch& a, AllPassBranch& b) noexcept
    {
        a.state.lastInput[0] = s.lastInput[0];
        b.state.lastInput[0] = s.lastInput[1];

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            a.state.lastOutput[i][0] = s.lastOutput[i][0];
            b.state.lastOutput[i][0] = s.lastOutput[i][1];
        }
    }

    State state;
};
