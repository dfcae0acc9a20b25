#include "Waveshaper.h"

void Waveshaper::setSmoothing (double sampleRate, bool relaxed) noexcept
{
    // About 3.59 ms normally; 0.072 ms relaxed, where the smoother becomes an audible low-pass
    // and the correction filter lifts the level by about 8 dB.
    const double timeConstant = relaxed ? 7.1832e-05 : 0.0035916;

    // Sets how strongly the correction filter undoes the smoother's treble loss.
    constexpr double correctionExponent = 3.131;

    b = std::exp (-1.0 / (timeConstant * sampleRate));
    oneMinusB = 1.0 - b;
    invPow = 1.0 / std::pow (b, correctionExponent);
    cPow = std::pow (1.0 - b, correctionExponent);
}

void Waveshaper::setEvenAmount (double driveDb) noexcept
{
    even = 0.0121875 * (driveDb + 40.0) + 0.0125;
}

void Waveshaper::setShape (double asymmetry, bool relaxed) noexcept
{
    e = 1.0 - 0.1 * asymmetry;
    invE = 1.0 / e;
    rNeg = relaxed ? 1.4 - 0.2 * asymmetry : 1.1 - 0.9 * asymmetry;
    invRNeg = 1.0 / rNeg;
}
