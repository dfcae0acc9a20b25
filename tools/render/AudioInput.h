#pragma once

#include "RenderOptions.h"
#include "WatchedInputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// An audio file opened for rendering, with only what is really in it. The format is found from
// the content, whatever the name; the reader's format fields are checked against what real files
// hold; and the length is what the file really has, never more than its header claims. A file
// whose header claims more audio than it holds is refused as cut short, with both lengths in the
// message: padding it with silence would pass off made-up audio as a result.
class AudioInput
{
public:
    // The sample rates Orbel renders. Outside this no real recording lies, and the processor's
    // filters are not designed for it.
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;

    // Standard input is read whole before it is parsed; no more than this is taken from it.
    static constexpr juce::int64 maxStandardInputBytes = (juce::int64) 2 << 30;

    // Opens a file named on the command line; "-" (or a path that is standard input itself) reads
    // standard input. Throws an I/O RenderError for anything that is not a usable audio file:
    // missing, a folder, a pipe or device other than standard input, empty, damaged, cut short.
    static std::unique_ptr<AudioInput> open (const FileArgument& input, juce::AudioFormatManager& formats);

    // The same checks on the bytes of a whole file, for readers of any stream.
    static std::unique_ptr<AudioInput> open (std::unique_ptr<juce::InputStream> stream, const juce::String& shownName,
                                             juce::AudioFormatManager& formats);

    // The reader, its lengthInSamples set to the audio really present.
    juce::AudioFormatReader& getReader() noexcept { return *reader; }

    // "24-bit WAV", "32-bit float AIFF", "Ogg Vorbis".
    juce::String describe() const;

private:
    explicit AudioInput (std::unique_ptr<juce::AudioFormatReader>);

    std::unique_ptr<juce::AudioFormatReader> reader;     // owns its WatchedInputStream
};
