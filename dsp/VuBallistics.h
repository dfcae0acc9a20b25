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
        return limited (lowPass.process (0, std::abs (level)));
    }

    // A block of at least one level; returns the needle after the last.
    double process (const double* levels, int numSamples) noexcept
    {
        auto filter = lowPass;
        double y = 0.0;

        for (int i = 0; i < numSamples; ++i)
            y = filter.process (0, std::abs (levels[i]));

        lowPass = filter;
        return limited (y);
    }

private:
    static double limited (double y) noexcept
    {
        if (y < 0.0)
            return 0.0;

        if (y > 1.0)
            return 1.0;

        return y;
    }

    Biquad lowPass;
};
