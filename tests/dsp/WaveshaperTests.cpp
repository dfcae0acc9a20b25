/*
 * Checks the asymmetric curve and its stereo processing. makeShaper sets smoothing, even amount
 * and shape in that order, and evenAmount and rNeg recompute the stage's formulas independently.
 * The tests check that silence stays exactly zero and that the curve stays within its ceilings on
 * both halves. They also check that the curve is odd apart from the even term, that a constant
 * input settles through the correction's DC gain, and that a stereo pair matches two single
 * channels bit for bit.
 */
#include "dsp/Waveshaper.h"

#include "BitExact.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
    struct Setting
    {
        bool relaxed;
        double asymmetry, driveDb;
    };

    // Every corner of the curve's controls.
    const Setting extremes[] { { false, 0.0, -40.0 }, { false, 1.0, -40.0 }, { false, 0.0, 20.0 }, { false, 1.0, 20.0 },
                               { true, 0.0, -40.0 },  { true, 1.0, -40.0 },  { true, 0.0, 20.0 },  { true, 1.0, 20.0 },
                               { false, 0.5, -10.0 } };

    // fs defaults to 44100, the rate the settle test's b assumes.
    Waveshaper makeShaper (const Setting& s, double fs = 44100.0)
    {
        Waveshaper shaper;
        shaper.setSmoothing (fs, s.relaxed);
        shaper.setEvenAmount (s.driveDb);
        shaper.setShape (s.asymmetry, s.relaxed);
        return shaper;
    }

    double evenAmount (const Setting& s)    { return 0.0121875 * (s.driveDb + 40.0) + 0.0125; }
    double rNeg (const Setting& s)          { return s.relaxed ? 1.4 - 0.2 * s.asymmetry : 1.1 - 0.9 * s.asymmetry; }
}

TEST (Waveshaper, SilenceStaysSilent)
{
    for (const auto& s : extremes)
    {
        auto shaper = makeShaper (s);

        for (int i = 0; i < 1000; ++i)
        {
            const auto y = shaper.process (stereoPair (0.0));
            ASSERT_EQ (y[0], 0.0);
            ASSERT_EQ (y[1], 0.0);
            ASSERT_EQ (shaper.process (0.0), 0.0);
        }
    }
}

TEST (Waveshaper, CurveStaysWithinItsCeilings)
{
    for (const auto& s : extremes)
    {
        const auto shaper = makeShaper (s);
        // The positive half tops out at 1/e with e = 1 - 0.1 * asymmetry. The negative half
        // bottoms out at -1 minus even times its Q ceiling, 1/rNeg.
        const double top = 1.0 / (1.0 - 0.1 * s.asymmetry);
        const double bottom = -1.0 - evenAmount (s) / rNeg (s);

        for (double m = 1e-3; m < 1e30; m *= 1.7)
        {
            for (const double sign : { 1.0, -1.0 })
            {
                // The first argument picks the half of the curve, the second is the smoothed value
                // m.
                const double w = shaper.shape (sign, sign * m);
                ASSERT_LE (w, top) << m;
                ASSERT_GE (w, bottom) << m;
            }
        }

        // Far out, each half reaches its ceiling.
        EXPECT_NEAR (shaper.shape (1.0, 1e12), top - evenAmount (s), 1e-9);
        EXPECT_NEAR (shaper.shape (-1.0, -1e12), bottom, 1e-9);
    }
}

TEST (Waveshaper, CurveIsOddWithoutAsymmetryApartFromTheEvenTerm)
{
    const Setting s { false, 0.0, -40.0 };
    const auto shaper = makeShaper (s);
    const double even = evenAmount (s);

    for (double m = 0.01; m < 100.0; m *= 1.3)
    {
        // P is odd; Q is even on each half, with its own ceiling.
        const double q = m * m / std::sqrt (m * m * m * m + 1.0);
        const double rm2 = rNeg (s) * m * m;
        const double qNeg = rm2 / std::sqrt (rm2 * rm2 + 1.0) / rNeg (s);
        // With asymmetry 0, e = 1 and P is odd. After adding back each half's even term, the two
        // sides must be mirror images.
        EXPECT_NEAR (shaper.shape (1.0, m) + even * q, -(shaper.shape (-1.0, -m) + even * qNeg), 1e-12);
    }
}

TEST (Waveshaper, ConstantInputSettlesToTheCurveThroughTheCorrection)
{
    for (const auto& s : extremes)
    {
        for (const double p : { 0.3, -0.3, 2.0, -2.0 })
        {
            auto shaper = makeShaper (s);
            double y = 0.0;

            for (int i = 0; i < 20000; ++i)
                y = shaper.process (p);

            // The half-band filters and the smoother pass DC at unity, so the curve sees m = p.
            const double b = std::exp (-1.0 / ((s.relaxed ? 7.1832e-05 : 0.0035916) * 44100.0));
            // The smoothed value settles to p, and the correction scales a constant curve output
            // by (1 - (1 - b)^3.131) / b^3.131.
            const double expected = shaper.shape (p, p) * (1.0 - std::pow (1.0 - b, 3.131)) / std::pow (b, 3.131);
            EXPECT_NEAR (y, expected, 1e-9 * std::abs (expected)) << "p " << p;
        }
    }
}

TEST (Waveshaper, StereoPairMatchesEachChannelAlone)
{
    for (const auto& s : extremes)
    {
        auto pair = makeShaper (s);
        auto left = makeShaper (s);
        auto right = makeShaper (s);
        juce::Random random (5);

        for (int i = 0; i < 5000; ++i)
        {
            const double xL = (random.nextDouble() - 0.4) * 3.0;
            // The two channels get different ranges and offsets, so any mixing between them would
            // show.
            const double xR = (random.nextDouble() - 0.6) * 0.1;
            const auto y = pair.process (stereoPair (xL, xR));
            ASSERT_TRUE (sameBits (y[0], left.process (xL))) << i;
            ASSERT_TRUE (sameBits (y[1], right.process (xR))) << i;
        }
    }
}
