#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // How the host runs one block.
    enum class Run
    {
        processing,       // processBlock with Bypass off
        parameter,        // processBlock with the Bypass parameter on
        host,             // the host's own bypass switch: processBlockBypassed
        hostAndParameter  // both at once
    };

    struct Step
    {
        Run run;
        int size;
        bool loadStateFirst = false;   // the host restores a saved state just before the block
    };

    struct Case
    {
        const char* name;
        bool prepared;
        std::vector<Step> steps;
    };

    const Case cases[] = {
        { "the Bypass parameter", true,
          { { Run::parameter, 3 }, { Run::parameter, 1 }, { Run::parameter, 64 }, { Run::parameter, 7 }, { Run::parameter, 0 }, { Run::parameter, 100 } } },
        { "the host's bypass", true,
          { { Run::host, 3 }, { Run::host, 1 }, { Run::host, 64 }, { Run::host, 0 }, { Run::host, 1 }, { Run::host, 100 } } },
        { "the host's bypass before prepareToPlay", false,
          { { Run::host, 2 }, { Run::host, 0 }, { Run::host, 1 }, { Run::host, 50 } } },
        { "host and parameter toggled on every block", true,
          { { Run::processing, 32 }, { Run::host, 5 }, { Run::processing, 3 }, { Run::parameter, 1 }, { Run::host, 1 },
            { Run::processing, 1 }, { Run::host, 0 }, { Run::parameter, 2 }, { Run::processing, 0 }, { Run::host, 3 },
            { Run::hostAndParameter, 9 }, { Run::parameter, 4 }, { Run::processing, 64 }, { Run::host, 64 } } },
        { "a state load between blocks", true,
          { { Run::processing, 20 }, { Run::host, 6, true }, { Run::processing, 10, true }, { Run::parameter, 1, true },
            { Run::host, 0, true }, { Run::host, 8 } } },
    };

    bool bypassed (Run run)
    {
        return run != Run::processing;
    }

    template <typename SampleType>
    void expectBypassedBlocksAreTheDelayedInput (const Case& c, int numChannels)
    {
        SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (numChannels) + " channels, "
                      + (sizeof (SampleType) == 4 ? "float" : "double"));

        Processor processor;

        if (numChannels == 1)
        {
            ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
        }

        if (c.prepared)
            processor.prepareToPlay (48000.0, 512);

        // A state saved with default settings: loading it sets the Bypass parameter off again
        // and must leave the delay line where it is.
        juce::MemoryBlock savedState;
        processor.getStateInformation (savedState);

        juce::Random random (42);
        std::vector<std::vector<SampleType>> input ((size_t) numChannels);
        juce::MidiBuffer midi;
        size_t position = 0;

        for (const auto& step : c.steps)
        {
            if (step.loadStateFirst)
                processor.setStateInformation (savedState.getData(), (int) savedState.getSize());

            juce::AudioBuffer<SampleType> buffer (numChannels, step.size);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < step.size; ++i)
                {
                    const auto x = static_cast<SampleType> (random.nextDouble() * 2.0 - 1.0);
                    buffer.setSample (ch, i, x);
                    input[(size_t) ch].push_back (x);
                }

            *processor.bypassParam = step.run == Run::parameter || step.run == Run::hostAndParameter;

            if (step.run == Run::host || step.run == Run::hostAndParameter)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            // With the trim at 0 dB processed blocks feed the delay line the untouched input, so
            // every bypassed sample is the input of exactly four samples earlier, however the
            // blocks before were run.
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < step.size; ++i)
                {
                    const auto n = position + (size_t) i;
                    const auto y = buffer.getSample (ch, i);

                    if (bypassed (step.run))
                        ASSERT_EQ (y, n < 4 ? SampleType (0) : input[(size_t) ch][n - 4]) << "channel " << ch << " sample " << n;
                    else
                        ASSERT_TRUE (std::isfinite (y)) << "channel " << ch << " sample " << n;
                }

            position += (size_t) step.size;
        }
    }
}

TEST (Bypass, EveryWayOfBypassingPassesTheUntouchedInputDelayedByTheLatency)
{
    for (const auto& c : cases)
    {
        for (const int numChannels : { 2, 1 })
        {
            expectBypassedBlocksAreTheDelayedInput<float> (c, numChannels);
            expectBypassedBlocksAreTheDelayedInput<double> (c, numChannels);
        }
    }
}
