/*
 * Checks the two meters' ballistics. A VU needle driven by sines must stay within [0, 1], settle
 * on the rectified mean and fall back in silence. An RMS ratio meter must hold a fixed resting
 * value until input arrives and then follow the output-to-input ratio.
 */
#include "dsp/RmsRatioMeter.h"
#include "dsp/VuBallistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;
}

TEST (VuBallistics, SineSettlesNearItsRectifiedMeanAndNeverLeavesTheScale)
{
    for (const double fs : { 44100.0, 96000.0 })
    {
        for (const double amplitude : { 1.0, 0.5, 3.0 })
        {
            VuBallistics vu;
            vu.setSampleRate (fs);
            double y = 0.0, highest = 0.0;

            for (int i = 0; i < (int) fs * 5; ++i)
            {
                y = vu.process (amplitude * std::sin (2.0 * pi * 1000.0 * i / fs));
                highest = std::max (highest, y);
                ASSERT_GE (y, 0.0);
            }

            EXPECT_LE (highest, 1.0);

            // A sine's rectified mean is 2/π times its amplitude, about 0.637 at full scale;
            // amplitude 3 pins the needle at 1.
            if (amplitude <= 1.0)
                EXPECT_NEAR (y, 2.0 / pi * amplitude, 0.01);
            else
                EXPECT_EQ (y, 1.0);

            // Then silence lets the needle fall back.
            for (int i = 0; i < (int) fs * 5; ++i)
                y = vu.process (0.0);

            EXPECT_LT (y, 1e-4);
        }
    }
}

TEST (RmsRatioMeter, ShowsTheOutputToInputRatio)
{
    RmsRatioMeter meter;
    meter.setSampleRate (48000.0);

    // No input yet: the resting value, exactly.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (meter.update (0.0, i % 3 * 0.5), 0.62996052494743604);

    double value = 0.0;

    for (int i = 0; i < 48000 * 4; ++i)
    {
        const double x = std::sin (2.0 * pi * 440.0 * i / 48000.0);
        value = meter.update (std::abs (x), std::abs (x));
    }

    // The output of the first second still weighs in a little.
    EXPECT_NEAR (value, 0.62996052494743604, 0.02);

    for (int i = 0; i < 48000 * 10; ++i)
    {
        const double x = std::sin (2.0 * pi * 440.0 * i / 48000.0);
        value = meter.update (std::abs (x), 2.0 * std::abs (x));
    }

    // Doubling the output relative to the input doubles the reading.
    EXPECT_NEAR (value, 2.0 * 0.62996052494743604, 1e-3);
}
