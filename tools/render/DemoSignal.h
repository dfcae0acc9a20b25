#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <utility>

// The demo's input, made on the fly so that a fresh machine needs no audio file: four bars of a
// kick on every beat, an eighth-note bass line and a sustained chord per bar, in stereo at
// 48 kHz. It reads like any audio file, so the demo takes exactly the path a real file takes.
class DemoSignal : public juce::AudioFormatReader
{
public:
    DemoSignal();

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    // One stereo frame; pure function of the sample index.
    std::pair<float, float> frameAt (juce::int64 index) const noexcept;

    static constexpr double rate = 48000.0;
    static constexpr double seconds = 8.0;
};
