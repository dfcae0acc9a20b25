/*
 * Tests the processor end to end through the harness: each helper builds a fresh processor with
 * harness::make and feeds it with harness::run, so no state carries over from one render to the
 * next. The tests check that the output is bit-identical whatever the block sizes and whichever
 * CPU path is forced, and that a run is repeatable. They also check that float tracks double, and
 * that the relaxed fade and the start-up fade behave as expected. Further tests cover switching
 * crosstalk off at its minimum, the three meter modes, and staying finite across sample rates and
 * parameter extremes.
 */
#include "ForcedCpuPath.h"
#include "ProcessorHarness.h"

#include "dsp/BitExact.h"

#include <gtest/gtest.h>

#include <limits>

using harness::Channels;
using harness::Settings;

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Walks a's shape, widening each sample to double, and compares bit patterns with sameBits, so
    // even a sign-of-zero difference fails. It stops at the first mismatch and writes its channel,
    // index and both values into where. An empty a is always identical, and b must be at least as
    // large as a.
    template <typename SampleType>
    bool identical (const Channels<SampleType>& a, const Channels<SampleType>& b, std::string& where)
    {
        for (size_t ch = 0; ch < a.size(); ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
                if (! sameBits ((double) a[ch][i], (double) b[ch][i]))
                {
                    where = "channel " + std::to_string (ch) + " sample " + std::to_string (i) + ": "
                          + std::to_string (a[ch][i]) + " vs " + std::to_string (b[ch][i]);
                    return false;
                }

        return true;
    }

    // Settings that exercise every stage: loud drive, relaxed, crosstalk, tone controls.
    const Settings driven { 6.0f, 7.5f, -3.0f, 8.0f, 4.0f, -70.0f, true, 1 };

    // The default single 512 entry is the block-size list passed to harness::run; other tests pass
    // patterns to vary how the same input is split.
    template <typename SampleType>
    Channels<SampleType> render (double fs, int numChannels, const Settings& s, const Channels<SampleType>& input,
                                 std::vector<int> blockSizes = { 512 })
    {
        auto p = harness::make (fs, numChannels, s);
        return harness::run (*p, input, blockSizes);
    }
}

// The 4096-block render is the reference, and every other split, including zero-length blocks,
// must reproduce it bit for bit.
TEST (Driver, OutputDoesNotDependOnTheBlockSize)
{
    for (const int numChannels : { 2, 1 })
    {
        for (const auto& settings : { Settings {}, driven })
        {
            const auto input = harness::signal<float> (numChannels, 20000);
            const auto reference = render (48000.0, numChannels, settings, input, { 4096 });

            const std::vector<int> patterns[] { { 1 }, { 7 }, { 64 }, { 512 }, { 3, 0, 1000, 17, 1, 250, 0, 4096 } };

            // Every instruction-set path, held to the one the CPU picks by itself.
            for (const auto path : ForcedCpuPath::supported())
            {
                // Lives for the whole pattern loop, so every render in it runs on the forced path.
                const ForcedCpuPath forced (path);

                for (const auto& pattern : patterns)
                {
                    std::string where;
                    EXPECT_TRUE (identical (render (48000.0, numChannels, settings, input, pattern), reference, where))
                        << ForcedCpuPath::name (path) << ", " << numChannels << " channels, first block size "
                        << pattern[0] << ", " << where;
                }
            }
        }
    }
}

TEST (Driver, SameSeedGivesIdenticalOutputAndFloatAgreesWithDouble)
{
    for (const int numChannels : { 2, 1 })
    {
        for (const auto& settings : { Settings {}, driven })
        {
            const auto inputF = harness::signal<float> (numChannels, 12000);
            // The double input copies the float samples, so both precisions start from exactly the
            // same values.
            Channels<double> inputD ((size_t) numChannels);

            for (size_t ch = 0; ch < inputF.size(); ++ch)
                inputD[ch].assign (inputF[ch].begin(), inputF[ch].end());

            const auto outF = render (44100.0, numChannels, settings, inputF);
            const auto outD = render (44100.0, numChannels, settings, inputD);
            // A second double render with the same input must match the first bit for bit, so
            // nothing outside the input and settings feeds the output.
            const auto againD = render (44100.0, numChannels, settings, inputD);

            std::string where;
            EXPECT_TRUE (identical (outD, againD, where)) << where;

            // Single precision differs in the trim and in the written sample; the rest of the
            // path is double either way.
            for (size_t ch = 0; ch < outF.size(); ++ch)
                for (size_t i = 0; i < outF[ch].size(); ++i)
                    ASSERT_NEAR (outF[ch][i], outD[ch][i], 2e-6 * std::max (1.0, std::abs (outD[ch][i])))
                        << numChannels << " channels, channel " << ch << " sample " << i;
        }
    }
}

TEST (Driver, RelaxedChangeFadesTheBlockInOnBothSidesOfTheStage)
{
    const auto input = harness::signal<float> (2, 1500, 0.5);
    Settings relaxed;
    relaxed.relaxed = true;

    // A: Relaxed switched on just before the block, so it is faded on its way in and out.
    std::unique_ptr<Processor> a;
    {
        // Setting the parameter straight after make means processBlock is the first call to see
        // the Relaxed change.
        a = harness::make (48000.0, 2, Settings {});
        *a->relaxedParam = true;
    }
    juce::AudioBuffer<float> bufferA (2, 1500);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1500; ++i)
            bufferA.setSample (ch, i, input[(size_t) ch][(size_t) i]);

    juce::MidiBuffer midi;
    a->processBlock (bufferA, midi);

    // B: the change already taken over by a zero-length block; fed the input faded in by hand,
    // its output faded by hand must be A's output exactly.
    auto b = harness::make (48000.0, 2, relaxed);
    juce::AudioBuffer<float> bufferB (2, 1500);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1500; ++i)
            bufferB.setSample (ch, i, input[(size_t) ch][(size_t) i]);

    // Ramping gain from 0 to 1 over all 1500 samples before and after B's block stands in for the
    // fade A applies on both sides of the stage.
    bufferB.applyGainRamp (0, 1500, 0.0f, 1.0f);
    b->processBlock (bufferB, midi);
    bufferB.applyGainRamp (0, 1500, 0.0f, 1.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        // The ramp starts at gain 0, so the first faded sample must be exactly zero.
        EXPECT_EQ (bufferA.getSample (ch, 0), 0.0f);

        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ (bufferA.getSample (ch, i), bufferB.getSample (ch, i)) << ch << "/" << i;
    }

    // The next block is not faded any more.
    juce::AudioBuffer<float> next (2, 64);
    next.clear();
    // A lone impulse at sample 0: if this block were still faded, gain 0 there would zero it.
    next.setSample (0, 0, 0.5f);
    a->processBlock (next, midi);
    EXPECT_NE (next.getSample (0, 0), 0.0f);
}

// The mix amount starts at 0, stays below 0.99 after 458 samples and passes it on the 459th,
// whether blocks are 1, 100, 459 or 512 long. After 20000 more samples it sits just under 1, and
// another 1000 leave it unchanged.
TEST (Driver, StartUpFadePassesNinetyNinePercentAfter459SamplesAndNeverReachesOne)
{
    for (const int blockSize : { 1, 100, 459, 512 })
    {
        auto p = harness::make (48000.0, 2, Settings {});
        EXPECT_EQ (p->getMixAmount(), 0.0);
        const auto input = harness::signal<float> (2, 458);
        harness::run (*p, input, { blockSize });
        EXPECT_LT (p->getMixAmount(), 0.99);
        harness::run (*p, harness::signal<float> (2, 1), { blockSize });
        EXPECT_GT (p->getMixAmount(), 0.99);

        harness::run (*p, harness::signal<float> (2, 20000), { blockSize });
        const double settled = p->getMixAmount();
        EXPECT_LT (settled, 1.0);
        EXPECT_GT (settled, 1.0 - 1e-14);
        harness::run (*p, harness::signal<float> (2, 1000), { blockSize });
        EXPECT_EQ (p->getMixAmount(), settled);
    }
}

TEST (Driver, CrosstalkMinimumSwitchesTheBleedOffCompletely)
{
    // With the right input silent, the right output is noise only unless the left bleeds in.
    // (The level control follows both channels, but a silent channel carries nothing for it
    // to scale.)
    auto leftOnly = harness::signal<double> (2, 8000);
    // Silencing the right input leaves the left channel as the only possible source of signal in
    // the right output beyond noise.
    std::fill (leftOnly[1].begin(), leftOnly[1].end(), 0.0);
    Channels<double> silence (2, std::vector<double> (8000, 0.0));

    for (const float level : { -120.0f, -119.0f })
    {
        Settings s;
        s.crosstalk = level;
        const auto withLeft = render (48000.0, 2, s, leftOnly);
        const auto without = render (48000.0, 2, s, silence);

        bool rightIdentical = true;

        for (size_t i = 0; i < 8000; ++i)
            rightIdentical = rightIdentical && sameBits (withLeft[1][i], without[1][i]);

        // Only the -120 dB setting may give an identical right channel; at -119 dB the left must
        // leak across and change it.
        EXPECT_EQ (rightIdentical, level == -120.0f) << level;
    }

    // A mono layout never runs the crosstalk at all.
    const auto mono = harness::signal<double> (1, 8000);
    Settings loud, off;
    loud.crosstalk = -60.0f;
    off.crosstalk = -120.0f;
    std::string where;
    // With one channel the crosstalk level must make no difference to the output.
    EXPECT_TRUE (identical (render (48000.0, 1, loud, mono), render (48000.0, 1, off, mono), where)) << where;
}

TEST (Driver, MeterShowsTheSelectedLevel)
{
    const double fs = 48000.0;
    // The silence is three seconds long; the sine channels start empty and are filled by push_back
    // below.
    Channels<double> sine (2), silence (2, std::vector<double> ((size_t) fs * 3, 0.0));

    for (int i = 0; i < (int) fs * 3; ++i)
        for (auto& ch : sine)
            ch.push_back (std::sin (2.0 * pi * 1000.0 * i / fs));

    struct Case
    {
        int vuMode;
        double expected;   // < 0: the mean rectified output, measured
    };

    // Mode 0 expects 2/pi, the mean of |sin| over whole periods. Mode 1 uses -1 to mean its
    // expected value is measured from the output and clamped to 1.
    for (const Case c : { Case { 0, 2.0 / pi }, Case { 1, -1.0 } })
    {
        Settings s;
        s.vuMode = c.vuMode;
        auto p = harness::make (fs, 2, s);
        // Before any block the meter reads exactly 1.0.
        EXPECT_EQ (p->meterValue.load(), 1.0);

        const auto out = harness::run (*p, sine);
        double meanRectified = 0.0;

        // Only the second half is averaged, long after the 459-sample start-up fade, so the fade
        // does not skew the mean.
        for (size_t i = sine[0].size() / 2; i < sine[0].size(); ++i)
            meanRectified += (std::abs (out[0][i]) + std::abs (out[1][i])) / 2.0;

        meanRectified /= (double) (sine[0].size() / 2);
        const double expected = c.expected < 0.0 ? std::min (1.0, meanRectified) : c.expected;
        EXPECT_NEAR (p->meterValue.load(), expected, 0.01 * expected) << "mode " << c.vuMode;
        EXPECT_LE (p->meterValue.load(), 1.0);

        harness::run (*p, silence);
        // Three seconds of silence must bring each mode's meter below 0.01 without going negative.
        EXPECT_LT (p->meterValue.load(), 0.01) << "mode " << c.vuMode;
        EXPECT_GE (p->meterValue.load(), 0.0) << "mode " << c.vuMode;
    }

    // RMS difference with silent input: the resting value, exactly; and bypass leaves the value
    // where the last processed sample put it.
    Settings rms;
    rms.vuMode = 2;
    auto p = harness::make (fs, 2, rms);
    harness::run (*p, silence);
    // In mode 2, silent input must leave the meter at this exact resting value.
    EXPECT_EQ (p->meterValue.load(), 0.62996052494743604);

    harness::run (*p, sine);
    const double beforeBypass = p->meterValue.load();
    EXPECT_NE (beforeBypass, 0.62996052494743604);
    *p->bypassParam = true;
    harness::run (*p, silence);
    EXPECT_EQ (p->meterValue.load(), beforeBypass);
}

TEST (Driver, OutputStaysFiniteAndBoundedAtEveryRateAndExtreme)
{
    const double rates[] { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

    for (const double fs : rates)
    {
        // Bits 0 to 6 of corner each pick one extreme of trim, drive, output, asymmetry,
        // freqResponse, crosstalk and relaxed. vuMode comes from corner % 3, so all 128
        // combinations run at each of the 8 rates.
        for (int corner = 0; corner < 128; ++corner)
        {
            Settings s;
            s.trim = (corner & 1) ? 20.0f : -20.0f;
            s.drive = (corner & 2) ? 10.0f : 0.0f;
            s.output = (corner & 4) ? 20.0f : -20.0f;
            s.asymmetry = (corner & 8) ? 10.0f : 0.0f;
            s.freqResponse = (corner & 16) ? 10.0f : -10.0f;
            s.crosstalk = (corner & 32) ? -60.0f : -119.0f;
            s.relaxed = (corner & 64) != 0;
            s.vuMode = corner % 3;

            auto p = harness::make (fs, 2, s);
            const auto out = harness::run (*p, harness::signal<float> (2, 4000));
            double peak = 0.0;

            for (const auto& ch : out)
                for (size_t i = 0; i < ch.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (ch[i])) << fs << " corner " << corner << " sample " << i;
                    peak = std::max (peak, (double) std::abs (ch[i]));
                }

            // Relaxed at the lowest rates is very loud (its correction filter lifts by up to
            // 40 dB there), but nothing runs away.
            EXPECT_LT (peak, 1.0e6) << fs << " corner " << corner;
            // Every corner must also leave the meter value finite.
            ASSERT_TRUE (std::isfinite (p->meterValue.load()));
        }
    }
}
