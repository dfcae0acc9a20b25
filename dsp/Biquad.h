#pragma once

#include "StereoPair.h"

// Second-order section in direct form I with its own memory for two channels. The coefficients
// may differ between the channels, so two mono filters that never share a channel (the two
// crosstalk shelves) can run as one stereo filter.
class Biquad
{
public:
    // Already divided by a0; all zero until a design is applied, so the filter then outputs 0.
    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    // Each design takes k = 2π × corner frequency in Hz. Past the Nyquist frequency sin (k / fs)
    // turns negative and the designs blow up, and close under it the bell's bandwidth term
    // grows so large that its poles round onto the unit circle; so the normalised frequency is
    // held at 0.97π. Every corner this product uses stays under that limit from 8 kHz up, where
    // the designs are therefore exactly as given.
    static constexpr double maxNormalisedFrequency = 3.05;

    static double normalisedFrequency (double k, double sampleRate) noexcept;

    // Shelf rising from unity at DC towards gain² at Nyquist; divisor sets the slope.
    static Coefficients highShelf (double k, double sampleRate, double gain, double divisor) noexcept;

    // Bell of 1.8 octaves with gain² at its centre.
    static Coefficients peaking (double k, double sampleRate, double gain) noexcept;

    // Second-order low-pass; divisor is 2Q.
    static Coefficients lowPass (double k, double sampleRate, double divisor) noexcept;

    void setCoefficients (const Coefficients& c) noexcept
    {
        b0 = stereoPair (c.b0);
        b1 = stereoPair (c.b1);
        b2 = stereoPair (c.b2);
        a1 = stereoPair (c.a1);
        a2 = stereoPair (c.a2);
    }

    void setCoefficients (int channel, const Coefficients& c) noexcept
    {
        b0[channel] = c.b0;
        b1[channel] = c.b1;
        b2[channel] = c.b2;
        a1[channel] = c.a1;
        a2[channel] = c.a2;
    }

    double process (int channel, double x) noexcept
    {
        const double y = b0[channel] * x + b1[channel] * x1[channel] + b2[channel] * x2[channel]
                           - a1[channel] * y1[channel] - a2[channel] * y2[channel];
        x2[channel] = x1[channel];
        x1[channel] = x;
        y2[channel] = y1[channel];
        y1[channel] = y;
        return y;
    }

    // Both channels at once: lane 0 on channel 0's memory, lane 1 on channel 1's.
    StereoPair process (StereoPair x) noexcept
    {
        const StereoPair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Coefficients and memories, for a loop that runs this filter beside another one in wider
    // registers: it reads them all here and hands the memories back with setMemories.
    struct Lanes
    {
        StereoPair b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };

    Lanes getLanes() const noexcept    { return { b0, b1, b2, a1, a2, x1, x2, y1, y2 }; }

    void setMemories (const Lanes& l) noexcept
    {
        x1 = l.x1;
        x2 = l.x2;
        y1 = l.y1;
        y2 = l.y2;
    }

private:
    StereoPair b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    StereoPair x1 {}, x2 {}, y1 {}, y2 {};
};
