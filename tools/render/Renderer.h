#pragma once

#include "LevelStats.h"

#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Streams a file through the processor as a host's offline render does: the processor is set up
// for the file's channels and rate, sees blocks of the chosen size in the chosen precision, and
// its latency is compensated by feeding silence after the end and dropping the first samples,
// so the output has the input's length and timing. All buffers are made before the first block;
// the loop itself allocates nothing, like the host's audio thread.
//
// Renders are reproducible: the same input and settings give the same file, bit for bit. The
// processor's output noise starts from a fixed seed, and its slow level drift, which draws from
// the process-wide rand() sequence, starts where it does in a freshly loaded plug-in, whatever
// was rendered before in the same run.
class Renderer
{
public:
    static constexpr juce::int64 noiseSeed = 1;
    static constexpr unsigned int driftSeed = 1;

    struct Settings
    {
        int blockSize = 512;
        bool doublePrecision = false;
        bool compensateLatency = true;
    };

    struct Result
    {
        LevelStats input, output;
        juce::int64 samplesWritten = 0;     // per channel
        juce::int64 clippedSamples = 0;     // clipped to fit an integer file
        double meterValue = 0.0;
        double processorSeconds = 0.0;      // inside processBlock
    };

    // Called after every block with the input samples consumed so far and the total.
    using Progress = std::function<void (juce::int64 done, juce::int64 total)>;

    Renderer (Processor& processorToUse, Settings settingsToUse);

    // What the files are called in messages.
    struct Names
    {
        juce::String input, output;
    };

    // The reader must have one or two channels and the writer as many. Throws an I/O RenderError
    // if the reader or the writer fails.
    Result render (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const Names& names,
                   const Progress& progress = {});

private:
    template <typename Sample>
    Result renderIn (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const Names& names,
                     const Progress& progress);

    void prepare (int numChannels, double sampleRate);

    Processor& processor;
    Settings settings;
};
