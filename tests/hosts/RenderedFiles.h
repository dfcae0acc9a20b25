#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the real-host tests need to compare a hosted plug-in with orbel-render through files:
// 32-bit float WAV in and out, and a child program run to its end.
namespace renderedFiles
{
    using Signal = std::vector<std::vector<float>>;

    inline void writeFloatWav (const juce::File& file, const Signal& signal, double sampleRate)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate,
                                                                             (unsigned int) signal.size(), 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        std::vector<const float*> channels;

        for (const auto& channel : signal)
            channels.push_back (channel.data());

        ASSERT_TRUE (writer->writeFromFloatArrays (channels.data(), (int) channels.size(), (int) signal[0].size()));
    }

    inline Signal readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        Signal signal;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            signal.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());

        return signal;
    }

    // Returns the program's exit code (-1 if it did not start) and what it printed.
    inline int runToTheEnd (const juce::StringArray& arguments, juce::String& output)
    {
        juce::ChildProcess process;

        if (! process.start (arguments))
            return -1;

        output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        return (int) process.getExitCode();
    }
}
