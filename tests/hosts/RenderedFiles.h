#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// What the real-host tests need to compare a hosted plug-in with orbel-render through files:
// 32-bit float WAV in and out, a child program run to its end, and the comparison itself.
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

    // How a host test starts a fresh copy of itself that renders one file through the hosted
    // plug-in: the variables naming that render's input, output and settings, and the test that
    // does it. A fresh process, because the plug-in's level drift draws from one sequence per
    // loaded module, and a module that has processed audio before is further along it.
    struct ChildRender
    {
        const char* inputVariable;
        const char* outputVariable;
        const char* settingsVariable;
        const char* testFilter;
    };

    // Renders inputFile with orbel-render and, in a fresh copy of this program, through the
    // hosted plug-in, both with the same settings ("ID=value" lines) and block size, and expects
    // the two to agree within the tolerance sample for sample.
    inline void expectHostedMatchesOrbelRender (const juce::String& renderProgram, const juce::File& inputFile,
                                                const Signal& input, const juce::StringArray& settings, int blockSize,
                                                const ChildRender& child, float tolerance)
    {
        const auto folder = inputFile.getParentDirectory();
        const auto renderedFile = folder.getChildFile ("orbel-render.wav");
        const auto hostedFile = folder.getChildFile ("hosted.wav");
        renderedFile.deleteFile();
        hostedFile.deleteFile();

        juce::StringArray renderArguments { renderProgram, inputFile.getFullPathName(), renderedFile.getFullPathName(),
                                            "--bits", "32f", "--block", juce::String (blockSize), "--quiet" };

        for (const auto& setting : settings)
            renderArguments.addArray ({ "--set", setting });

        juce::String rendererOutput;
        ASSERT_EQ (runToTheEnd (renderArguments, rendererOutput), 0) << rendererOutput;

        ::setenv (child.inputVariable, inputFile.getFullPathName().toRawUTF8(), 1);
        ::setenv (child.outputVariable, hostedFile.getFullPathName().toRawUTF8(), 1);
        ::setenv (child.settingsVariable, settings.joinIntoString ("\n").toRawUTF8(), 1);

        juce::String hostOutput;
        const auto hostStatus = runToTheEnd ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                               juce::String ("--gtest_filter=") + child.testFilter },
                                             hostOutput);

        for (auto* variable : { child.inputVariable, child.outputVariable, child.settingsVariable })
            ::unsetenv (variable);

        ASSERT_EQ (hostStatus, 0) << hostOutput;

        const auto rendered = readWav (renderedFile);
        const auto hosted = readWav (hostedFile);
        ASSERT_EQ (rendered.size(), input.size());
        ASSERT_EQ (hosted.size(), input.size());

        for (size_t channel = 0; channel < input.size(); ++channel)
        {
            ASSERT_EQ (rendered[channel].size(), input[channel].size());
            ASSERT_EQ (hosted[channel].size(), input[channel].size());

            for (size_t i = 0; i < rendered[channel].size(); ++i)
                ASSERT_NEAR (hosted[channel][i], rendered[channel][i], tolerance) << "channel " << channel << " sample " << i;
        }
    }
}
