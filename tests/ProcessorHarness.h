#pragma once

#include "plugin/Processor.h"

#include <cmath>
#include <memory>
#include <vector>

// Runs a Processor the way a host does, with every source of randomness fixed, so two runs
// with the same settings and input can be compared sample by sample.
namespace harness
{
    struct Settings
    {
        float trim = 0.0f, drive = 0.0f, output = 0.0f, asymmetry = 5.0f, freqResponse = 0.0f, crosstalk = -90.0f;
        bool relaxed = false;
        int vuMode = 0;
    };

    inline void apply (Processor& p, const Settings& s)
    {
        *p.trimParam = s.trim;
        *p.driveParam = s.drive;
        *p.outputParam = s.output;
        *p.asymmetryParam = s.asymmetry;
        *p.freqResponseParam = s.freqResponse;
        *p.crosstalkLevelParam = s.crosstalk;
        *p.relaxedParam = s.relaxed;
        *p.vuModeParam = s.vuMode;
    }

    template <typename SampleType>
    using Channels = std::vector<std::vector<SampleType>>;

    // A processor prepared like a host prepares it, with its settings taken over (a zero-length
    // block takes a Relaxed change over without a fade), the shared rand sequence restarted and
    // its noise seeded.
    inline std::unique_ptr<Processor> make (double fs, int numChannels, const Settings& s, juce::int64 noiseSeed = 1)
    {
        auto p = std::make_unique<Processor>();

        if (numChannels == 1)
            p->setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } });

        p->setRateAndBufferSizeDetails (fs, 512);
        p->prepareToPlay (fs, 512);
        apply (*p, s);

        juce::AudioBuffer<float> empty (numChannels, 0);
        juce::MidiBuffer midi;
        p->processBlock (empty, midi);

        p->seedRandomSources (noiseSeed, 1);
        return p;
    }

    // Processes the input in blocks whose sizes cycle through blockSizes, returning the output.
    template <typename SampleType>
    Channels<SampleType> run (Processor& p, const Channels<SampleType>& input, std::vector<int> blockSizes = { 512 })
    {
        const int numChannels = (int) input.size();
        const int length = (int) input[0].size();
        Channels<SampleType> output ((size_t) numChannels);
        juce::MidiBuffer midi;
        size_t next = 0;

        for (int start = 0; start < length;)
        {
            const int size = std::min (blockSizes[next++ % blockSizes.size()], length - start);
            juce::AudioBuffer<SampleType> buffer (numChannels, size);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (ch, i, input[(size_t) ch][(size_t) (start + i)]);

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < size; ++i)
                    output[(size_t) ch].push_back (buffer.getSample (ch, i));

            start += size;
        }

        return output;
    }

    // Tones, noise, silence and loud passages, different in each channel.
    template <typename SampleType>
    Channels<SampleType> signal (int numChannels, int length, double level = 1.0, juce::int64 seed = 1)
    {
        juce::Random random (seed);
        Channels<SampleType> x ((size_t) numChannels);
        constexpr double pi = 3.14159265358979323846;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (int i = 0; i < length; ++i)
            {
                const int section = (i / 3000) % 4;
                const double tone = std::sin (2.0 * pi * (0.011 + 0.003 * ch) * i) + 0.2 * std::sin (2.0 * pi * 0.23 * i);
                const double value = section == 0 ? tone
                                   : section == 1 ? random.nextDouble() * 2.0 - 1.0
                                   : section == 2 ? 0.0
                                                  : 3.0 * tone;
                x[(size_t) ch].push_back ((SampleType) (value * level));
            }
        }

        return x;
    }
}
