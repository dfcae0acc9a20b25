/*
 * Tests the saturation and crosstalk stages and the output noise sequence. Both stages are
 * compared bit for bit with plain per-sample computations, with parameter changes applied per
 * block of 512 samples. Behaviour tests cover the noise floor, the drive glide, the level
 * control's knee, and the random drift at zero trim. NoiseSequence must reproduce juce::Random
 * draw for draw, one at a time or in blocks on every CPU path. ProcessRandom and std::srand must
 * be seeded before each run, because the stages draw from them every sample.
 */
#include "dsp/CrosstalkStage.h"
#include "dsp/ProcessRandom.h"
#include "dsp/SaturationStage.h"

#include "BitExact.h"
#include "ForcedCpuPath.h"
#include "reference/ReferenceSignalPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // One combination of the stage's controls, passed to setParameters in this field order.
    struct Setting
    {
        bool relaxed;
        double fs, driveDb, freqResponse, trimFactor, asymmetry;
    };

    // The corners of every control, some points between, and the usual rates.
    const Setting settings[] {
        { false, 44100.0, -40.0, 0.0, 0.2, 0.5 },      // defaults
        { true, 44100.0, -40.0, 0.0, 0.2, 0.5 },
        { false, 48000.0, 20.0, 10.0, 0.4, 1.0 },
        { true, 48000.0, 20.0, -10.0, 0.0, 0.0 },
        { false, 96000.0, 5.0, -3.7, 0.13, 0.25 },
        { true, 192000.0, -1.0, 4.4, 0.33, 0.8 },
        { false, 8000.0, 20.0, 10.0, 0.4, 0.0 },
        { true, 384000.0, 20.0, 10.0, 0.4, 1.0 },
    };

    // Tones, noise bursts, silence, and levels from far below to far above full scale.
    std::vector<double> testSignal (int length, juce::int64 seed, double level)
    {
        juce::Random random (seed);
        std::vector<double> x ((size_t) length);

        for (size_t i = 0; i < x.size(); ++i)
        {
            // Sections of 2000 samples cycle through four kinds: tone, noise, silence, and the
            // tone at 30 times the level.
            const auto section = (i / 2000) % 4;
            const double tone = std::sin (2.0 * pi * 0.013 * (double) i) + 0.3 * std::sin (2.0 * pi * 0.21 * (double) i);
            const double value = section == 0 ? tone
                               : section == 1 ? random.nextDouble() * 2.0 - 1.0
                               : section == 2 ? 0.0
                                              : tone * 30.0;
            x[i] = value * level;
        }

        return x;
    }

    template <typename Stage>
    void configure (Stage& stage, const Setting& s)
    {
        stage.setParameters (s.relaxed, s.fs, s.driveDb, s.freqResponse, s.trimFactor, s.asymmetry);
    }
}

// The stage runs both channels in lockstep and skips oversampling work that is never heard;
// none of that may change a bit of what the plain, one-channel-at-a-time computation gives.
// The plain one draws from the C library's rand(), the stage from its lock-free copy of it.
TEST (SaturationStage, MatchesThePlainComputationExactly)
{
    for (const auto& s : settings)
    {
        for (const double level : { 1.0, 0.01, 20.0 })
        {
            SCOPED_TRACE ("fs " + std::to_string (s.fs) + " drive " + std::to_string (s.driveDb) + " level " + std::to_string (level));
            const auto left = testSignal (12000, 1, level);
            const auto right = testSignal (12000, 2, level * 0.7);

            SaturationStage stereo, mono;
            stereo.seedNoise (99);
            mono.seedNoise (98);
            std::vector<double> outL, outR, outMono;

            // Parameters are applied per block, with a change half-way.
            ProcessRandom::seed (1);

            // Blocks start at multiples of 512, so the switch to settings[0] happens at sample
            // 6144, the first block start at or after 6000.
            for (size_t i = 0; i < left.size(); ++i)
            {
                if (i % 512 == 0)
                    configure (stereo, i < 6000 ? s : settings[0]);

                const auto y = stereo.processStereo (stereoPair (left[i], right[i]));
                outL.push_back (y[0]);
                outR.push_back (y[1]);
            }

            // The mono run is not reseeded: it carries on the ProcessRandom sequence after the
            // 12000 stereo draws, just as the reference's rand() does after its stereo run.
            for (size_t i = 0; i < left.size(); ++i)
            {
                if (i % 512 == 0)
                    configure (mono, i < 6000 ? s : settings[0]);

                outMono.push_back (mono.processMono (left[i]));
            }

            reference::SaturationStage plainStereo, plainMono;
            plainStereo.noise.setSeed (99);
            plainMono.noise.setSeed (98);
            // Seeded once for both reference runs, matching the single ProcessRandom::seed above.
            std::srand (1);

            for (size_t i = 0; i < left.size(); ++i)
            {
                if (i % 512 == 0)
                    configure (plainStereo, i < 6000 ? s : settings[0]);

                const auto [yL, yR] = plainStereo.processStereo (left[i], right[i]);
                ASSERT_TRUE (sameBits (outL[i], yL)) << "left sample " << i << ": " << outL[i] << " vs " << yL;
                ASSERT_TRUE (sameBits (outR[i], yR)) << "right sample " << i << ": " << outR[i] << " vs " << yR;
            }

            for (size_t i = 0; i < left.size(); ++i)
            {
                if (i % 512 == 0)
                    configure (plainMono, i < 6000 ? s : settings[0]);

                const double y = plainMono.processMono (left[i]);
                ASSERT_TRUE (sameBits (outMono[i], y)) << "mono sample " << i << ": " << outMono[i] << " vs " << y;
            }
        }
    }
}

TEST (SaturationStage, SameNoiseSeedGivesIdenticalOutput)
{
    const auto input = testSignal (5000, 3, 1.0);
    std::vector<double> first, second;

    for (auto* out : { &first, &second })
    {
        SaturationStage stage;
        stage.seedNoise (1234);
        ProcessRandom::seed (1);
        configure (stage, settings[1]);

        // Only the right output is kept; both runs must agree bit for bit.
        for (const double x : input)
            out->push_back (stage.processStereo (stereoPair (x, -x))[1]);
    }

    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE (sameBits (first[i], second[i])) << i;
}

TEST (SaturationStage, SilenceComesOutAsTheOutputNoiseOnly)
{
    for (const bool relaxed : { false, true })
    {
        SaturationStage stage;
        configure (stage, { relaxed, 48000.0, 20.0, 10.0, 0.4, 1.0 });
        const double amplitude = stage.getNoiseAmplitude();
        EXPECT_EQ (amplitude, relaxed ? 8.5e-06 : 1.5e-06);

        double peak = 0.0, sum = 0.0;
        const int length = 48000 * 3;

        for (int i = 0; i < length; ++i)
        {
            // The first second is skipped, giving the DC blocker time to settle.
            const auto y = stage.processStereo (stereoPair (0.0));

            if (i > 48000)
            {
                peak = std::max ({ peak, std::abs (y[0]), std::abs (y[1]) });
                sum += y[0] + y[1];
            }
        }

        // Uniform in [0, amplitude) with its mean removed: never beyond the amplitude, and
        // centred on zero.
        EXPECT_LT (peak, amplitude);
        // The lower bound shows the noise is really present.
        EXPECT_GT (peak, 0.3 * amplitude);
        EXPECT_LT (std::abs (sum / (2.0 * (length - 48000))), 0.02 * amplitude);
    }
}

TEST (SaturationStage, DriveGlidesNinetyNinePercentOfAJumpIn50ms)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SaturationStage stage;
        configure (stage, { false, fs, -40.0, 0.0, 0.2, 0.5 });

        for (int i = 0; i < (int) fs; ++i)
            stage.processMono (0.0);

        // After one second at -40 dB the glide has reached 0.01; the new setting aims for 10.
        const double start = stage.getDriveGain();
        configure (stage, { false, fs, 20.0, 0.0, 0.2, 0.5 });
        const double target = stage.getDriveTarget();
        EXPECT_NEAR (start, 0.01, 1e-12);
        EXPECT_NEAR (target, 10.0, 1e-12);

        const int samplesIn50ms = (int) std::lround (fs * 0.05);
        auto remaining = [&] { return (target - stage.getDriveGain()) / (target - start); };

        // At 44100 Hz, 2205 samples make 50 ms. After 2204 steps more than 1% of the jump remains,
        // and after 2206 less than 1% remains, though still more than zero.
        for (int i = 0; i < samplesIn50ms - 1; ++i)
            stage.processStereo (stereoPair (0.0));

        EXPECT_GT (remaining(), 0.01) << fs;
        stage.processStereo (stereoPair (0.0));
        stage.processStereo (stereoPair (0.0));
        EXPECT_LT (remaining(), 0.01) << fs;
        EXPECT_GT (remaining(), 0.0) << fs;
    }
}

TEST (SaturationStage, LevelControlKneeSitsAt55dBBelowFullScale)
{
    // The gain below the knee: G = 25 gives 25 / sqrt(626), about 0.9992.
    const double quietGain = 25.0 / std::sqrt (626.0);
    const double knee = std::pow (10.0, -55.0 / 20.0);   // envelope at L = 0

    struct Case
    {
        double envelope, slope, expected;
    };

    auto above = [] (double decibels, double slope)
    {
        // Expected gain at a given number of decibels above the knee, using the stage's own
        // formula.
        const double g = 25.0 * std::pow (10.0, decibels * slope / 20.0);
        return g / std::sqrt (g * g + 1.0);
    };

    // Includes an envelope of 0 and of 1e-30, both below the knee. 1e40 lies 800 dB above an
    // envelope of 1, which is 855 dB above the knee.
    const Case cases[] {
        { 0.0, -0.52380952380952384, quietGain },
        { 1e-30, -0.52380952380952384, quietGain },
        { knee * 0.999, -0.52380952380952384, quietGain },
        { knee * 0.999, -0.62962962962962965, quietGain },
        { knee * std::pow (10.0, 1.0 / 20.0), -0.52380952380952384, above (1.0, -0.52380952380952384) },
        { knee * std::pow (10.0, 30.0 / 20.0), -0.52380952380952384, above (30.0, -0.52380952380952384) },
        { knee * std::pow (10.0, 30.0 / 20.0), -0.62962962962962965, above (30.0, -0.62962962962962965) },
        { 1e40, -0.62962962962962965, above (800.0 + 55.0, -0.62962962962962965) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (SaturationStage::levelControlGain (c.envelope, 55.0, c.slope), c.expected, 1e-10 * c.expected)
            << "envelope " << c.envelope;

    // Below the knee the result must be exactly the quiet gain, not merely close to it.
    EXPECT_EQ (SaturationStage::levelControlGain (knee * 0.5, 55.0, -0.52380952380952384), quietGain);

    // In the stage: a full-scale sine at Drive 0 and Trim 0 stays below the knee; at full drive
    // it goes well past it.
    for (const double driveDb : { -40.0, 20.0 })
    {
        SaturationStage stage;
        configure (stage, { false, 48000.0, driveDb, 0.0, 0.2, 0.5 });
        double peakEnvelope = 0.0;

        for (int i = 0; i < 48000; ++i)
        {
            const double x = std::sin (2.0 * pi * 1000.0 * i / 48000.0);
            stage.processStereo (stereoPair (x));
            peakEnvelope = std::max (peakEnvelope, stage.getLevelEnvelope());
        }

        if (driveDb < 0.0)
            EXPECT_LT (peakEnvelope, knee);
        else
            EXPECT_GT (peakEnvelope, knee * 100.0);
    }
}

TEST (SaturationStage, OppositePolarityIsNeverLevelControlled)
{
    SaturationStage stage;
    configure (stage, { false, 48000.0, 20.0, 0.0, 0.4, 0.5 });

    for (int i = 0; i < 48000; ++i)
    {
        const double x = std::sin (2.0 * pi * 440.0 * i / 48000.0);
        stage.processStereo (stereoPair (x, -x));
        // A mid of (x - x) / 2 is exactly 0, so the envelope never leaves 0.
        ASSERT_EQ (stage.getLevelEnvelope(), 0.0) << i;
    }
}

TEST (SaturationStage, TrimAtMinimumRemovesTheLevelDrift)
{
    // With trimFactor 0 the drift's depth is 0, so a different random sequence changes nothing.
    const auto input = testSignal (6000, 4, 1.0);
    std::vector<double> first, second;

    for (auto* out : { &first, &second })
    {
        SaturationStage stage;
        stage.seedNoise (5);
        // The two runs differ only in the ProcessRandom seed.
        ProcessRandom::seed (out == &first ? 1u : 77u);
        configure (stage, { false, 48000.0, 10.0, 2.0, 0.0, 0.5 });

        for (const double x : input)
            out->push_back (stage.processMono (x));
    }

    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE (sameBits (first[i], second[i])) << i;
}

TEST (Crosstalk, MatchesThePlainComputationExactly)
{
    for (const double fs : { 8000.0, 44100.0, 96000.0, 384000.0 })
    {
        for (const double level : { -119.0, -90.0, -60.0 })
        {
            CrosstalkStage stage;
            stage.setParameters (level, fs);

            // The crosstalk gain formula and shelf settings, computed independently of the stage.
            const double gain = std::exp ((level + 24.0) * 0.1151292546497);
            reference::Biquad intoLeft, intoRight;
            intoLeft.highShelf (24146.28113549115, fs, 1.7782794100389026, 0.39);
            intoRight.highShelf (23876.104167282429, fs, 1.7378008287493565, 0.39);

            const auto left = testSignal (6000, 5, 1.0);
            const auto right = testSignal (6000, 6, 0.5);

            for (size_t i = 0; i < left.size(); ++i)
            {
                const auto y = stage.process (stereoPair (left[i], right[i]));
                const double yL = left[i] + gain * intoLeft.process (0, right[i]);
                const double yR = right[i] + gain * intoRight.process (1, left[i]);
                ASSERT_TRUE (sameBits (y[0], yL) && sameBits (y[1], yR)) << i;
            }
        }
    }
}

TEST (Crosstalk, BleedsTheShelvedOppositeChannel)
{
    CrosstalkStage stage;
    stage.setParameters (-60.0, 48000.0);
    const double gain = stage.getGain();
    EXPECT_NEAR (gain, std::pow (10.0, -36.0 / 20.0), 1e-12 * gain);

    stage.setParameters (-119.0, 48000.0);
    EXPECT_NEAR (stage.getGain(), std::pow (10.0, -95.0 / 20.0), 1e-12 * stage.getGain());
    stage.setParameters (-60.0, 48000.0);

    // Identical low-frequency channels: each comes out scaled by 1 + gain.
    StereoPair y {};

    // Constant input: the shelves pass DC at unity, so each output settles to 0.5 plus gain times
    // 0.5.
    for (int i = 0; i < 48000; ++i)
        y = stage.process (stereoPair (0.5));

    EXPECT_NEAR (y[0], 0.5 * (1.0 + gain), 1e-12);
    EXPECT_NEAR (y[1], 0.5 * (1.0 + gain), 1e-12);

    // A silent channel carries only the other's shelved bleed: at the top of the band the
    // shelves lift it by their full gain², on the way to Nyquist.
    CrosstalkStage fresh;
    fresh.setParameters (-60.0, 48000.0);
    double peakL = 0.0, peakR = 0.0;

    for (int i = 0; i < 48000; ++i)
    {
        const double tone = i % 2 == 0 ? 1.0 : -1.0;   // Nyquist
        const auto a = fresh.process (stereoPair (0.0, tone));

        if (i > 24000)
            peakL = std::max (peakL, std::abs (a[0]));

        // The left input is silent, so the right output must equal its input exactly.
        ASSERT_EQ (a[1], tone);
    }

    // The first half second is skipped so the shelf can settle before the peak is taken.
    EXPECT_NEAR (peakL, gain * 1.7782794100389026 * 1.7782794100389026, 1e-9);

    for (int i = 0; i < 48000; ++i)
    {
        const double tone = i % 2 == 0 ? 1.0 : -1.0;
        const auto a = fresh.process (stereoPair (tone, 0.0));

        if (i > 24000)
            peakR = std::max (peakR, std::abs (a[1]));
    }

    EXPECT_NEAR (peakR, gain * 1.7378008287493565 * 1.7378008287493565, 1e-9);
}

TEST (NoiseSequence, DrawsWhatJuceRandomDraws)
{
    // Covers zero, negative and largest seeds.
    for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 99, (juce::int64) -5, (juce::int64) 0x7fffffffffffffffLL })
    {
        NoiseSequence sequence;
        juce::Random juceRandom (seed);
        sequence.setSeed (seed);

        for (int i = 0; i < 20000; ++i)
            ASSERT_TRUE (sameBits (sequence.nextDouble(), juceRandom.nextDouble())) << seed << " draw " << i;
    }
}

// Drawn a block at a time, on every path, the sequence goes on exactly as drawn one by one,
// whatever the block lengths (short ones included) and the seed.
TEST (NoiseSequence, FillDrawsTheSameSequence)
{
    for (const auto path : ForcedCpuPath::supported())
    {
        const ForcedCpuPath forced (path);

        for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 99, (juce::int64) -5, (juce::int64) 0x7fffffffffffffffLL })
        {
            NoiseSequence blockwise, oneByOne;
            blockwise.setSeed (seed);
            oneByOne.setSeed (seed);
            std::vector<double> block (512);
            int drawn = 0;

            // The counts add up to 1085 draws, including empty fills and lengths just around small
            // multiples.
            for (const int count : { 0, 1, 2, 3, 4, 5, 7, 8, 9, 512, 0, 6, 511, 13, 4 })
            {
                blockwise.fill (block.data(), count);

                for (int i = 0; i < count; ++i, ++drawn)
                    ASSERT_TRUE (sameBits (block[(size_t) i], oneByOne.nextDouble()))
                        << ForcedCpuPath::name (path) << ", seed " << seed << ", draw " << drawn;
            }

            // One more draw must still line up, proving each fill advanced the state by exactly
            // count draws.
            EXPECT_TRUE (sameBits (blockwise.nextDouble(), oneByOne.nextDouble())) << ForcedCpuPath::name (path);
        }
    }
}
