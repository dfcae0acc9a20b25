#pragma once

#include "Biquad.h"
#include "DesignUnits.h"

// The needle's inertia: the rectified level through a slow, slightly underdamped second-order
// low-pass, limited to the scale.
class VuBallistics
{
public:
    void setSampleRate (double sampleRate) noexcept
    {
        // 33/14 Hz (about 2.36 Hz) with Q = 0.6.
        lowPass.setCoefficients (Biquad::lowPass (DesignUnits::angular (33.0 / 14.0), sampleRate, 1.2));
    }

    double process (double level) noexcept
    {
        return limited (follow (level));
    }

    // The filter alone, for a loop that reads the needle once, after its last level.
    double follow (double level) noexcept
    {
        return lowPass.process (0, std::abs (level));
    }

    // The needle for the filter's output: limited to the scale.
    static double limited (double y) noexcept
    {
        if (y < 0.0)
            return 0.0;

        if (y > 1.0)
            return 1.0;

        return y;
    }

    // For a loop that runs the needle's filter beside another one: follow() is this filter's
    // channel 0 on the rectified level.
    Biquad& getFilter() noexcept    { return lowPass; }

private:
    Biquad lowPass;
};
