#include "Waveshaper.h"

void Waveshaper::setSmoothing (double sampleRate, bool relaxed) noexcept
{
    // About 3.59 ms normally; 0.072 ms relaxed, where the smoother becomes an audible low-pass
    // and the correction filter lifts the level by about 8 dB.
    const double timeConstant = relaxed ? 7.1832e-05 : 0.0035916;

    // Sets how strongly the correction filter undoes the smoother's treble loss.
    constexpr double correctionExponent = 3.131;

    const double smoothing = std::exp (-1.0 / (timeConstant * sampleRate));
    b = stereoPair (smoothing);
    oneMinusB = stereoPair (1.0 - smoothing);
    invPow = stereoPair (1.0 / std::pow (smoothing, correctionExponent));
    cPow = stereoPair (std::pow (1.0 - smoothing, correctionExponent));
}

void Waveshaper::setEvenAmount (double driveDb) noexcept
{
    even = stereoPair (0.0121875 * (driveDb + 40.0) + 0.0125);
}

void Waveshaper::setShape (double asymmetry, bool relaxed) noexcept
{
    const double positiveScale = 1.0 - 0.1 * asymmetry;
    const double negativeScale = relaxed ? 1.4 - 0.2 * asymmetry : 1.1 - 0.9 * asymmetry;
    e = positiveScale;
    invE = 1.0 / positiveScale;
    rNeg = negativeScale;
    invRNeg = 1.0 / negativeScale;

    for (int signs = 0; signs < 4; ++signs)
    {
        auto& f = halves[signs];

        for (int lane = 0; lane < 2; ++lane)
        {
            const bool positive = (signs & (1 << lane)) != 0;
            f.pIn[lane] = positive ? e : 1.0;
            f.pOut[lane] = positive ? invE : 1.0;
            f.qIn[lane] = positive ? 1.0 : rNeg;
            f.qOut[lane] = positive ? 1.0 : invRNeg;
        }
    }
}
