#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The file type to write, chosen by the output's extension, and its bit depth: the one asked for
// with --bits, or else the input's, or the nearest the format can hold.
class OutputFormat
{
public:
    // Throws a usage RenderError for an extension we cannot write or a --bits the format does
    // not hold. `formats` must outlive the result. Standard output ("-") has no extension and is
    // written as `streamFormat` (wav, aiff, flac or ogg) says.
    static OutputFormat forFile (const FileArgument& output, RenderOptions::BitDepth requested,
                                 juce::AudioFormatManager& formats, const juce::String& streamFormat = "wav");

    // The depth that will be written for an input of this depth; 32 means float.
    int bitsFor (int inputBits, bool inputIsFloat) const;

    // "24-bit WAV", "32-bit float WAV", "Ogg Vorbis".
    juce::String describe (int bits) const;

    // Takes the stream only if the writer can be made; throws a usage RenderError otherwise.
    std::unique_ptr<juce::AudioFormatWriter> createWriter (std::unique_ptr<juce::OutputStream>& stream,
                                                          double sampleRate, int numChannels, int bits,
                                                          const juce::StringPairArray& metadata) const;

    juce::AudioFormat& getFormat() const noexcept { return *format; }
    bool isLossy() const noexcept;

private:
    OutputFormat (juce::AudioFormat& formatToUse, RenderOptions::BitDepth requestedDepth);

    juce::AudioFormat* format;
    RenderOptions::BitDepth requested;
};
