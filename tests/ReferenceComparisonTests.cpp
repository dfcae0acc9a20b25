#include "ForcedCpuPath.h"
#include "ProcessorHarness.h"
#include "reference/ReferenceSignalPath.h"

#include "dsp/BitExact.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // How a block is bypassed, if at all: by the Bypass parameter or by the host's own switch.
    enum class Bypass { off, parameter, host };

    struct Block
    {
        int size;
        harness::Settings settings;
        Bypass bypass = Bypass::off;
    };

    harness::Settings with (harness::Settings s, void (*change) (harness::Settings&))
    {
        change (s);
        return s;
    }

    // A session that moves every control, switches Relaxed both ways (with and without a
    // zero-length block between), bypasses through the parameter and through the host's switch
    // (in turn, on every block, with blocks of 0 and 1 samples), and changes the meter mode on
    // the way; twice it holds the drive long enough for its glide to come to rest (about a
    // third of a second), and moves it again from there.
    std::vector<Block> session()
    {
        const harness::Settings base;
        const auto driven = with (base, [] (harness::Settings& s) { s.drive = 8.3f; s.trim = 7.5f; s.asymmetry = 9.0f; s.vuMode = 1; });
        const auto relaxed = with (driven, [] (harness::Settings& s) { s.relaxed = true; s.freqResponse = -6.5f; s.crosstalk = -61.0f; });
        const auto bright = with (relaxed, [] (harness::Settings& s) { s.freqResponse = 9.9f; s.output = -12.0f; s.vuMode = 2; });
        const auto quiet = with (base, [] (harness::Settings& s) { s.trim = -20.0f; s.crosstalk = -120.0f; s.asymmetry = 0.0f; s.output = 20.0f; });
        const auto loud = with (base, [] (harness::Settings& s) { s.trim = 20.0f; s.drive = 10.0f; s.crosstalk = -119.0f; s.relaxed = true; });

        const auto parameter = Bypass::parameter, host = Bypass::host;

        return { { 512, base }, { 300, base }, { 24000, driven }, { 1000, driven }, { 77, relaxed }, { 512, relaxed },
                 { 256, base, parameter }, { 256, relaxed, parameter }, { 512, bright }, { 0, base }, { 512, base },
                 { 1, quiet }, { 2048, quiet }, { 0, loud }, { 700, loud }, { 30000, loud }, { 512, driven }, { 333, bright },
                 { 128, driven, host }, { 5, driven }, { 1, driven, host }, { 3, driven }, { 0, driven, host },
                 { 64, bright, parameter }, { 64, bright, host }, { 1, bright }, { 1, bright, host },
                 { 200, relaxed, host }, { 400, relaxed } };
    }

    template <typename SampleType>
    void expectSameAsReference (double fs, int numChannels)
    {
        SCOPED_TRACE (std::to_string (fs) + " Hz, " + std::to_string (numChannels) + " channels, "
                      + (sizeof (SampleType) == 4 ? "float" : "double"));

        auto processor = harness::make (fs, numChannels, {}, 31);
        reference::SignalPath plain (31);
        plain.prepare (fs);
        std::srand (1);

        juce::Random random (17);
        juce::MidiBuffer midi;
        int blockIndex = 0;

        for (const auto& block : session())
        {
            harness::apply (*processor, block.settings);
            *processor->bypassParam = block.bypass == Bypass::parameter;

            // The reference gets exactly the values the parameters hold after snapping.
            reference::Settings settings;
            settings.trim = processor->trimParam->get();
            settings.drive = processor->driveParam->get();
            settings.output = processor->outputParam->get();
            settings.asymmetry = processor->asymmetryParam->get();
            settings.freqResponse = processor->freqResponseParam->get();
            settings.crosstalkLevel = processor->crosstalkLevelParam->get();
            settings.relaxed = processor->relaxedParam->get();
            settings.vuMode = processor->vuModeParam->getIndex();
            settings.bypass = block.bypass != Bypass::off;

            juce::AudioBuffer<SampleType> ours (numChannels, block.size), theirs (numChannels, block.size);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < block.size; ++i)
                {
                    const double phase = (blockIndex * 1000 + i) * (0.0123 + 0.004 * ch);
                    const auto x = (SampleType) (std::sin (phase) * (0.2 + blockIndex % 3) + (random.nextDouble() - 0.5) * 0.3);
                    ours.setSample (ch, i, x);
                    theirs.setSample (ch, i, x);
                }

            if (block.bypass == Bypass::host)
                processor->processBlockBypassed (ours, midi);
            else
                processor->processBlock (ours, midi);

            plain.process (theirs, settings);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < block.size; ++i)
                    ASSERT_TRUE (sameBits ((double) ours.getSample (ch, i), (double) theirs.getSample (ch, i)))
                        << "block " << blockIndex << " channel " << ch << " sample " << i << ": "
                        << ours.getSample (ch, i) << " vs " << theirs.getSample (ch, i);

            ASSERT_TRUE (sameBits (processor->meterValue.load(), plain.meterValue)) << "block " << blockIndex;
            ++blockIndex;
        }
    }
}

// The plug-in's output is held to a second, plain implementation of the whole signal path,
// sample by sample and bit by bit, through a session that touches every control, on every
// instruction-set path this CPU can run.
TEST (Driver, MatchesThePlainSignalPathExactly)
{
    for (const auto path : ForcedCpuPath::supported())
    {
        const ForcedCpuPath forced (path);
        SCOPED_TRACE (ForcedCpuPath::name (path));

        for (const double fs : { 44100.0, 96000.0 })
        {
            for (const int numChannels : { 2, 1 })
            {
                expectSameAsReference<float> (fs, numChannels);
                expectSameAsReference<double> (fs, numChannels);
            }
        }
    }
}
