#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Reads WAV files of 64-bit float samples, which JUCE's WAV reader turns away. Samples are
// handed on as 32-bit floats: the processor's input is single precision either way.
class Float64WavReader : public juce::AudioFormatReader
{
public:
    // Null, with the stream left to the caller, unless the stream holds a 64-bit float WAV.
    static std::unique_ptr<Float64WavReader> create (juce::InputStream* stream);

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    explicit Float64WavReader (juce::InputStream* stream);

    juce::int64 dataStart = 0;
};
