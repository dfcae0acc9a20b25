#include "plugin/Processor.h"

#include <gtest/gtest.h>

namespace
{
    template <typename SampleType>
    void expectInputDelayedByLatency (int numChannels)
    {
        Processor processor;

        if (numChannels == 1)
        {
            ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
        }

        processor.prepareToPlay (48000.0, 512);
        *processor.bypassParam = true;

        juce::Random random (42);
        const int blockSizes[] = { 3, 1, 64, 7, 0, 100 };
        std::vector<std::vector<SampleType>> input ((size_t) numChannels), output ((size_t) numChannels);
        juce::MidiBuffer midi;

        for (auto blockSize : blockSizes)
        {
            juce::AudioBuffer<SampleType> buffer (numChannels, blockSize);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = static_cast<SampleType> (random.nextDouble() * 2.0 - 1.0);
                    buffer.setSample (ch, i, x);
                    input[(size_t) ch].push_back (x);
                }

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    output[(size_t) ch].push_back (buffer.getSample (ch, i));
        }

        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
            for (size_t i = 0; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], i < 4 ? SampleType (0) : input[ch][i - 4]) << "channel " << ch << " sample " << i;
    }
}

TEST (Bypass, PassesTheUntouchedInputDelayedByTheLatency)
{
    expectInputDelayedByLatency<float> (2);
    expectInputDelayedByLatency<double> (2);
    expectInputDelayedByLatency<float> (1);
    expectInputDelayedByLatency<double> (1);
}
