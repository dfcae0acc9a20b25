#pragma once

// The units the filter designs are written in: corner frequencies in hertz and time constants
// in milliseconds, turned into what the designs take.
namespace DesignUnits
{
    // 2π, rounded to double.
    constexpr double twoPi = 6.2831853071795862;

    // k = 2π f, as the Biquad designs take a corner.
    constexpr double angular (double hertz) noexcept           { return twoPi * hertz; }

    // 1 / (2π f), as a OnePole takes its corner.
    constexpr double timeConstant (double hertz) noexcept      { return 1.0 / (twoPi * hertz); }

    // Seconds for a time in milliseconds, converted the way the sound was tuned: through the
    // single-precision value of 0.001, which is slightly above it. Deliberately so, for the
    // level control, the drift and the RMS meter; the drive glide uses the exact 0.001.
    constexpr double tunedMilliseconds (double milliseconds) noexcept
    {
        return milliseconds * (double) 0.001f;
    }
}
