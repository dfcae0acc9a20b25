/*
 * Designs the high shelf, the bell and the low-pass as second-order coefficient sets already
 * divided by a0, ready for the direct-form-I update in Biquad; each design first clamps its corner
 * through normalisedFrequency.
 */
#include "Biquad.h"

#include <algorithm>

// k / sampleRate is the corner in radians per sample, e.g. 2π × 3843 Hz at 48 kHz gives about
// 0.503; 22 kHz at 44.1 kHz would give about 3.134 and is held at maxNormalisedFrequency.
double Biquad::normalisedFrequency (double k, double sampleRate) noexcept
{
    return std::min (k / sampleRate, maxNormalisedFrequency);
}

Biquad::Coefficients Biquad::highShelf (double k, double sampleRate, double gain, double divisor) noexcept
{
    const double w = normalisedFrequency (k, sampleRate);
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double A = gain;
    // The divisor scales how steeply the shelf turns over between its two plateaus.
    const double beta = std::sqrt (A) * s / divisor;

    const double a0 = (A + 1.0) - (A - 1.0) * c + beta;

    Coefficients result;
    // With z = 1 the numerator and denominator sums both come to 4A(1 − c), so the shelf's gain at
    // DC is exactly unity for any A and divisor.
    result.b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
    result.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
    result.b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
    result.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
    result.a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
    return result;
}

Biquad::Coefficients Biquad::peaking (double k, double sampleRate, double gain) noexcept
{
    // ln 2 / 2 × 1.8: the bandwidth of 1.8 octaves in the cookbook's sinh form.
    constexpr double halfBandwidthFactor = 0.62383246250395075;

    const double w = normalisedFrequency (k, sampleRate);
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double A = gain;
    // The bandwidth term grows as s shrinks towards Nyquist, which is why the corner is clamped.
    const double alpha = s * std::sinh (w * halfBandwidthFactor / s);

    const double a0 = 1.0 + alpha / A;

    Coefficients result;
    result.b0 = (1.0 + alpha * A) / a0;
    result.b1 = -2.0 * c / a0;
    result.b2 = (1.0 - alpha * A) / a0;
    result.a1 = -2.0 * c / a0;
    result.a2 = (1.0 - alpha / A) / a0;
    return result;
}

Biquad::Coefficients Biquad::lowPass (double k, double sampleRate, double divisor) noexcept
{
    const double w = normalisedFrequency (k, sampleRate);
    const double s = std::sin (w);
    const double c = std::cos (w);
    // divisor is 2Q, so a divisor of about 1.414 gives Q of about 0.707.
    const double alpha = s / divisor;

    const double a0 = 1.0 + alpha;

    Coefficients result;
    // The numerator and denominator sums at z = 1 both equal 2(1 − c) / a0, so the low-pass passes
    // DC at unity gain.
    result.b0 = 0.5 * (1.0 - c) / a0;
    result.b1 = (1.0 - c) / a0;
    result.b2 = 0.5 * (1.0 - c) / a0;
    result.a1 = -2.0 * c / a0;
    result.a2 = (1.0 - alpha) / a0;
    return result;
}
