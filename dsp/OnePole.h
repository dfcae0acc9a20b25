#pragma once

#include "StereoPair.h"

#include <cmath>

// First-order smoother with memory for two channels. Each call advances the state and returns
// one of its three outputs: the smoothed (low-pass) signal, the rest of it (high-pass), or the
// input with the rest boosted by k (high shelf).
class OnePole
{
public:
    // timeConstant is 1 / (2π × corner frequency), in seconds.
    void setCoefficient (double sampleRate, double timeConstant) noexcept
    {
        fs = sampleRate;
        g = stereoPair (std::tan (1.0 / (1.0 + sampleRate * timeConstant)));
    }

    // The high shelf's gain minus one; stays 0 for filters used as low-pass or high-pass.
    void setShelf (double gainMinusOne) noexcept   { k = stereoPair (gainMinusOne); }

    double getCoefficient() const noexcept         { return g[0]; }
    double getSampleRate() const noexcept          { return fs; }

    double lowPass (int channel, double x) noexcept
    {
        return advance (channel, x);
    }

    double highPass (int channel, double x) noexcept
    {
        const double smoothed = advance (channel, x);
        return x - smoothed;
    }

    double highShelf (int channel, double x) noexcept
    {
        const double smoothed = advance (channel, x);
        return x + k[0] * (x - smoothed);
    }

    StereoPair lowPass (StereoPair x) noexcept
    {
        return advance (x);
    }

    StereoPair highPass (StereoPair x) noexcept
    {
        const StereoPair smoothed = advance (x);
        return x - smoothed;
    }

    StereoPair highShelf (StereoPair x) noexcept
    {
        const StereoPair smoothed = advance (x);
        return x + k * (x - smoothed);
    }

private:
    double advance (int channel, double x) noexcept
    {
        s[channel] = s[channel] + g[0] * (x - s[channel]);
        return s[channel];
    }

    StereoPair advance (StereoPair x) noexcept
    {
        s = s + g * (x - s);
        return s;
    }

    double fs = 44100.0;
    StereoPair g {};   // the same in both lanes, ready for the stereo path
    StereoPair k {};
    StereoPair s {};
};
