#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the first bytes and the chunk list of an audio file say, checked before any reader
// believes them.
class AudioFileHeader
{
public:
    // JUCE's names of the formats orbel-render reads.
    static const juce::String wavName, aiffName, flacName, oggName;

    // The format the content calls for, from its first bytes, whatever the file is called;
    // empty if none. Leaves the stream at its start.
    static juce::String formatOf (juce::InputStream& stream);

    enum class Layout
    {
        riff,       // WAV: little-endian lengths, audio in "data"
        aiff        // AIFF: big-endian lengths, audio in "SSND"
    };

    // RIFF and AIFF files are lists of chunks, each with its length in front. Every chunk but
    // the audio itself must lie inside the file, and an AIFF list of markers or comments must
    // hold as many entries as it counts: JUCE's readers allocate and read what a header claims,
    // and file each entry in a list that grows slower the longer it is, so a damaged length
    // would make them reserve gigabytes or work for minutes. A cut-short audio chunk is left to
    // the length check, which reports it with both lengths. Throws an I/O RenderError naming
    // `shown`; leaves the stream at its start.
    //
    // Returns where the names of the WAV chunks of XML text (iXML, axml) lie, for the reader to
    // see other names there: JUCE's XML parser reads past the end of some damaged text, and
    // such chunks hold only notes about a recording, never its sound.
    static std::vector<juce::int64> checkChunks (juce::InputStream& stream, Layout layout, const juce::String& shown);
};
