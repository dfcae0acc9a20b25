/*
 * Tests the filter building blocks on their own. Biquad designs are checked for their magnitude at
 * DC, at a bell's centre and at Nyquist, for stability, and for how their corners are held below
 * Nyquist at very low rates. OnePole is checked for its coefficient formula and settling, and
 * HalfbandFilter for its passband and stopband. The last test ties HalfbandUpsampler and
 * HalfbandDownsampler bit for bit to a plain HalfbandFilter fed the same sequence, so the
 * host-rate forms and the full filter must change together.
 */
#include "dsp/Biquad.h"
#include "dsp/HalfbandDownsampler.h"
#include "dsp/HalfbandFilter.h"
#include "dsp/HalfbandUpsampler.h"
#include "dsp/OnePole.h"

#include "BitExact.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Every corner the product designs a Biquad for: crosstalk shelves, emphasis shelves, the
    // low bump and the needle's low-pass.
    constexpr double productCorners[] { 24146.28113549115, 23876.104167282429, 21199.467226423923,
                                        14916.281919244338, 351.85837720205683, 14.81036536692331 };

    // Frequency response at w radians per sample, found by evaluating the transfer function with
    // z^-1 = e^(-jw); the leading 1 in the denominator means a0 is already divided out of the
    // coefficients.
    std::complex<double> response (const Biquad::Coefficients& c, double w)
    {
        const auto z1 = std::polar (1.0, -w);
        const auto z2 = z1 * z1;
        return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    }

    // Both poles lie inside the unit circle exactly when the coefficients fall in this triangle. A
    // double pole at 0.9 (a1 = -1.8, a2 = 0.81) passes since 1.8 < 1.81, while a pole pair on the
    // circle (a1 = -2, a2 = 1) fails.
    bool isStable (const Biquad::Coefficients& c)
    {
        return std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2;
    }
}

TEST (Biquad, OutputsZeroUntilADesignIsApplied)
{
    // A default-constructed Biquad must return exact zeros from both the scalar and the stereo
    // path, whatever it is fed, until setCoefficients is called.
    Biquad filter;
    juce::Random random (1);

    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ (filter.process (0, random.nextDouble() * 2.0 - 1.0), 0.0);
        const auto pair = filter.process (stereoPair (random.nextDouble(), -random.nextDouble()));
        EXPECT_EQ (pair[0], 0.0);
        EXPECT_EQ (pair[1], 0.0);
    }
}

TEST (Biquad, HighShelfOfUnityGainIsTheIdentity)
{
    for (const double fs : { 44100.0, 96000.0 })
    {
        // With gain 1 the numerator must equal the denominator exactly, so the response is exactly
        // 1 at every frequency.
        const auto c = Biquad::highShelf (14916.281919244338, fs, 1.0, 0.4);
        EXPECT_EQ (c.b0, 1.0);
        EXPECT_EQ (c.b1, c.a1);
        EXPECT_EQ (c.b2, c.a2);
    }
}

TEST (Biquad, DesignsHaveTheirGainsAtDcCentreAndNyquist)
{
    struct Case
    {
        const char* name;
        Biquad::Coefficients coefficients;
        double centre;                 // normalised frequency of the bell's centre, or -1
        double dc, atCentre, nyquist;
    };

    const double fs = 48000.0;
    const double shelfGain = 1.7782794100389026;
    const double bellGain = 1.3;

    // Expected magnitudes are the squares of the gain arguments: the shelf given 1.778 reaches
    // about 3.16 at Nyquist, and the bell given 1.3 reaches 1.69 at its centre. DC stays at 1 for
    // every design.
    const Case cases[] {
        { "high shelf", Biquad::highShelf (24146.28113549115, fs, shelfGain, 0.39), -1, 1.0, 0, shelfGain * shelfGain },
        { "cut shelf", Biquad::highShelf (21199.467226423923, fs, 1.0 / shelfGain, 0.4), -1, 1.0, 0, 1.0 / (shelfGain * shelfGain) },
        { "peaking", Biquad::peaking (351.85837720205683, fs, bellGain), 351.85837720205683 / fs, 1.0, bellGain * bellGain, 1.0 },
        { "low-pass", Biquad::lowPass (14.81036536692331, fs, 1.2), -1, 1.0, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The needle's low-pass sits at 2.4 Hz, where 1 - cos w loses digits.
        EXPECT_NEAR (std::abs (response (c.coefficients, 0.0)), c.dc, 1e-8);
        EXPECT_NEAR (std::abs (response (c.coefficients, pi)), c.nyquist, 1e-9);

        if (c.centre > 0)
        {
            EXPECT_NEAR (std::abs (response (c.coefficients, c.centre)), c.atCentre, 1e-9);
        }

        EXPECT_TRUE (isStable (c.coefficients));
    }
}

TEST (Biquad, StereoPairMatchesEachChannelAlone)
{
    // Each channel gets a different design, so a stereo path that mixed up its channels'
    // coefficients or memories would not match the scalar results.
    Biquad pair, scalar;
    const auto left = Biquad::highShelf (24146.28113549115, 44100.0, 1.7782794100389026, 0.39);
    const auto right = Biquad::peaking (351.85837720205683, 44100.0, 0.8);
    pair.setCoefficients (0, left);
    pair.setCoefficients (1, right);
    scalar.setCoefficients (0, left);
    scalar.setCoefficients (1, right);

    juce::Random random (7);

    for (int i = 0; i < 10000; ++i)
    {
        const double xL = random.nextDouble() * 2.0 - 1.0;
        const double xR = random.nextDouble() * 2.0 - 1.0;
        const auto y = pair.process (stereoPair (xL, xR));
        // Compared bit for bit, so any difference in rounding between the stereo and scalar forms
        // fails.
        ASSERT_TRUE (sameBits (y[0], scalar.process (0, xL))) << i;
        ASSERT_TRUE (sameBits (y[1], scalar.process (1, xR))) << i;
    }
}

TEST (Biquad, CornersStayBelowNyquistOnlyWhereTheyWouldPassIt)
{
    // From 8 kHz up every corner is designed exactly as given...
    for (const double fs : { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (const double k : productCorners)
            EXPECT_EQ (Biquad::normalisedFrequency (k, fs), k / fs) << "fs " << fs << " k " << k;

    // ...and below it, where the treble corners would pass Nyquist, every design stays finite
    // and stable instead of turning into an oscillator.
    for (const double fs : { 1000.0, 2000.0, 4000.0, 4700.0, 6700.0, 7000.0, 7700.0, 7999.0 })
    {
        for (const double k : productCorners)
        {
            SCOPED_TRACE ("fs " + std::to_string (fs) + " k " + std::to_string (k));
            // Below 8 kHz the corner is held at or under maxNormalisedFrequency; 24146 Hz at a
            // 1000 Hz rate would otherwise be 24.1 cycles per sample.
            EXPECT_LE (Biquad::normalisedFrequency (k, fs), Biquad::maxNormalisedFrequency);

            // Every corner goes through every design kind, including a boosting and a cutting
            // shelf, so the hold is checked for each of them.
            const Biquad::Coefficients designs[] { Biquad::highShelf (k, fs, 1.7782794100389026, 0.39),
                                                   Biquad::highShelf (k, fs, 1.0 / 2.6, 0.4),
                                                   Biquad::peaking (k, fs, 1.2),
                                                   Biquad::lowPass (k, fs, 1.2) };

            for (const auto& c : designs)
            {
                EXPECT_TRUE (std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2)
                             && std::isfinite (c.a1) && std::isfinite (c.a2));
                EXPECT_TRUE (isStable (c));
            }
        }
    }
}

TEST (OnePole, CoefficientFollowsItsFormula)
{
    struct Case
    {
        double fs, timeConstant, expected, tolerance;
    };

    // Worked for the first case: fs·tau = 44100 × 0.031831 = 1403.7, 1/(1 + 1403.7) = 7.119e-4,
    // and its tangent stays inside 7.1e-4 ± 0.05e-4. For 12 kHz, fs·tau = 0.585 and 1/1.585 =
    // 0.631, whose tangent is about 0.731.
    const Case cases[] {
        { 44100.0, 0.031830988618379068, 7.1e-4, 0.05e-4 },                  // 5 Hz
        { 44100.0, 1.0 / (12000.0 * 6.2831853071795862), 0.731, 0.0005 },   // 12 kHz
    };

    for (const auto& c : cases)
    {
        OnePole filter;
        filter.setCoefficient (c.fs, c.timeConstant);
        EXPECT_NEAR (filter.getCoefficient(), c.expected, c.tolerance);
        // Exact equality pins the formula itself, not only its value at these two points.
        EXPECT_EQ (filter.getCoefficient(), std::tan (1.0 / (1.0 + c.fs * c.timeConstant)));
        EXPECT_EQ (filter.getSampleRate(), c.fs);
    }
}

TEST (OnePole, HighPassForgetsAConstantAndAFlatShelfPassesItsInput)
{
    // The high-pass uses the 5 Hz time constant from above, and the shelf uses a far shorter one;
    // each runs on its own channel index.
    OnePole highPass, shelf;
    highPass.setCoefficient (44100.0, 0.031830988618379068);
    shelf.setCoefficient (44100.0, 1.5915494309189534e-05);
    juce::Random random (3);

    double lastHighPass = 1.0;

    // Two seconds of a constant 0.5 go through the high-pass, and its last output must have
    // decayed below 1e-9. Meanwhile the shelf must return every random input exactly.
    for (int i = 0; i < 44100 * 2; ++i)
    {
        lastHighPass = highPass.highPass (0, 0.5);
        const double x = random.nextDouble() - 0.5;
        ASSERT_EQ (shelf.highShelf (1, x), x);
    }

    EXPECT_LT (std::abs (lastHighPass), 1e-9);
}

TEST (HalfbandFilter, SettlesToUnityGainAtDc)
{
    HalfbandFilter filter;
    double y = 0.0;

    for (int i = 0; i < 2000; ++i)
        y = filter.tick (1.0);

    EXPECT_NEAR (y, 1.0, 1e-12);
}

TEST (HalfbandFilter, PassesTheLowerHalfAndStopsTheUpper)
{
    // Amplitude of the settled output for a unit sine given in cycles per sample. The first 4000
    // samples are skipped while the filter settles, and the mean square of the rest is doubled
    // before the square root, because a sine of amplitude A has mean square A²/2 (amplitude 1
    // gives sqrt(0.5 × 2) = 1).
    auto gainAt = [] (double normalisedFrequency)
    {
        HalfbandFilter filter;
        double sumOfSquares = 0.0;

        for (int i = 0; i < 8000; ++i)
        {
            const double y = filter.tick (std::sin (2.0 * pi * normalisedFrequency * i));

            if (i >= 4000)
                sumOfSquares += y * y;
        }

        return std::sqrt (sumOfSquares / 4000.0 * 2.0);
    };

    // 0.1 and 0.2 lie below the half-band edge at 0.25 and must pass within 0.1%; 0.4 lies above
    // it and must be cut below 0.01.
    EXPECT_NEAR (gainAt (0.1), 1.0, 0.001);
    EXPECT_NEAR (gainAt (0.2), 1.0, 0.001);
    EXPECT_LT (gainAt (0.4), 0.01);
}

// The host-rate forms of the oversampler skip only work whose result is never heard; fed like
// the oversampler feeds them, they must give the full filter's output to the last bit.
TEST (HalfbandFilter, HostRateFormsMatchTheFullFilterExactly)
{
    HalfbandFilter upL, upR, downL, downR, upMono, downMono;
    HalfbandUpsampler upsampler, monoUpsampler;
    HalfbandDownsampler downsampler, monoDownsampler;
    juce::Random random (11);

    // Every third block of 300 samples is silent, and the others hold random values scaled by 10
    // to a power from -3 to 2, so the comparison covers silence, the return from silence and a
    // wide spread of levels.
    auto signal = [&random] (int i) { return (i / 300) % 3 == 0 ? 0.0 : (random.nextDouble() * 2.0 - 1.0) * std::pow (10.0, random.nextInt (6) - 3); };

    for (int i = 0; i < 20000; ++i)
    {
        const double xL = signal (i), xR = signal (i), xMono = signal (i);

        // Each upsampler output pair must equal the full filter ticked once with the input and
        // once with a zero, which is zero-stuffing at twice the rate.
        const auto up = upsampler.process (stereoPair (xL, xR));
        ASSERT_TRUE (sameBits (up.first[0], upL.tick (xL))) << i;
        ASSERT_TRUE (sameBits (up.first[1], upR.tick (xR))) << i;
        ASSERT_TRUE (sameBits (up.second[0], upL.tick (0.0))) << i;
        ASSERT_TRUE (sameBits (up.second[1], upR.tick (0.0))) << i;

        const auto monoUp = monoUpsampler.process (0, xMono);
        ASSERT_TRUE (sameBits (monoUp.first, upMono.tick (xMono))) << i;
        ASSERT_TRUE (sameBits (monoUp.second, upMono.tick (0.0))) << i;

        const double zL0 = signal (i), zL1 = signal (i), zR0 = signal (i), zR1 = signal (i);
        // The downsampler takes two consecutive samples per channel and must equal the full
        // filter's output for the first. The second only advances the full filter, because
        // decimation discards that output.
        const auto down = downsampler.process (stereoPair (zL0, zR0), stereoPair (zL1, zR1));
        ASSERT_TRUE (sameBits (down[0], downL.tick (zL0))) << i;
        ASSERT_TRUE (sameBits (down[1], downR.tick (zR0))) << i;
        downL.advance (zL1);
        downR.advance (zR1);

        // The mono downsampler on channel 0 is checked against its own full filter, so its memory
        // stays apart from the stereo pair's.
        ASSERT_TRUE (sameBits (monoDownsampler.process (0, zL0, zR1), downMono.tick (zL0))) << i;
        downMono.advance (zR1);
    }
}
