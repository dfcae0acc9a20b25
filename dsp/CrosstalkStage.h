#pragma once

#include "Biquad.h"

#include <limits>

// Leakage between the two channels of an analogue stereo path: each channel receives a small,
// treble-emphasised copy of the other. The two shelves differ slightly, as two real channels
// would; each uses one channel of a shared Biquad (left bleed on channel 0, right on 1).
class CrosstalkStage
{
public:
    // levelDb from -120 to -60.
    void setParameters (double levelDb, double sampleRate) noexcept;

    StereoPair process (StereoPair x) noexcept
    {
        // Lane 0 shelves the right input for the left output, lane 1 the left input for the
        // right output.
        const StereoPair bleed = shelves.process (swapLanes (x));
        return x + gain * bleed;
    }

    double getGain() const noexcept   { return gain[0]; }

    // For a loop that runs the shelves beside another filter: process() is
    // x + getGains() * (the shelves on the lanes swapped).
    Biquad& getShelves() noexcept                { return shelves; }
    StereoPair getGains() const noexcept         { return gain; }

private:
    Biquad shelves;
    StereoPair gain {};   // the same in both lanes

    // What setParameters last designed for (nothing yet), so that it can skip repeats.
    double appliedLevelDb = std::numeric_limits<double>::quiet_NaN();
    double appliedSampleRate = std::numeric_limits<double>::quiet_NaN();
};
