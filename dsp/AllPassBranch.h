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
    StereoPair process (StereoPair x, const StereoPair (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        StereoPair previousInput = lastInput;
        lastInput = x;

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            const StereoPair y = previousInput + coefficients[i] * (x - lastOutput[i]);
            previousInput = lastOutput[i];
            lastOutput[i] = y;
            x = y;
        }

        return x;
    }

    double process (int channel, double x, const double (&coefficients)[HalfbandFilter::sectionsPerChain]) noexcept
    {
        double previousInput = lastInput[channel];
        lastInput[channel] = x;

        for (int i = 0; i < HalfbandFilter::sectionsPerChain; ++i)
        {
            const double y = previousInput + coefficients[i] * (x - lastOutput[i][channel]);
            previousInput = lastOutput[i][channel];
            lastOutput[i][channel] = y;
            x = y;
        }

        return x;
    }

private:
    StereoPair lastInput {};
    StereoPair lastOutput[HalfbandFilter::sectionsPerChain] {};
};
