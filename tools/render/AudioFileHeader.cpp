/*
 * Sniffs an audio file's first bytes to name its format, and walks the chunk list of a WAV or AIFF
 * file before any JUCE reader acts on it, refusing lengths and entry counts that cannot fit in the
 * file. formatOf only reads, and it rewinds to the start. checkChunks must be given the layout
 * that formatOf's answer implies, and it returns the offsets of WAV XML chunks so the caller can
 * hide their names. Problems are thrown as an I/O RenderError whose message starts with the name
 * the user gave.
 */
#include "AudioFileHeader.h"

#include "RenderError.h"

#include <cstring>

namespace
{
    // The bytes of the smallest marker or comment an AIFF file can hold.
    constexpr juce::int64 smallestListEntry = 8;

    [[noreturn]] void refuse (const juce::String& shown, const juce::String& reason)
    {
        throw RenderError::io ((shown + " " + reason).toStdString());
    }
}

const juce::String AudioFileHeader::wavName = "WAV file";
const juce::String AudioFileHeader::aiffName = "AIFF file";
const juce::String AudioFileHeader::flacName = "FLAC file";
const juce::String AudioFileHeader::oggName = "Ogg-Vorbis file";

juce::String AudioFileHeader::formatOf (juce::InputStream& stream)
{
    // Twelve bytes cover the longest test, a form type at offset 8 as in "RIFF" size "WAVE". On a
    // shorter file, got stays below 12 and startsWith fails any test that reaches past what was
    // read, so a 5-byte file matches nothing.
    char head[12] {};
    stream.setPosition (0);
    const auto got = stream.read (head, (int) sizeof (head));
    stream.setPosition (0);

    const auto startsWith = [&] (const char* magic, int at = 0)
    {
        const auto length = (int) std::strlen (magic);
        return got >= at + length && std::memcmp (head + at, magic, (size_t) length) == 0;
    };

    if ((startsWith ("RIFF") || startsWith ("RF64")) && startsWith ("WAVE", 8))
        return wavName;

    if (startsWith ("FORM") && (startsWith ("AIFF", 8) || startsWith ("AIFC", 8)))
        return aiffName;

    if (startsWith ("fLaC"))
        return flacName;

    // A FLAC file may start with an ID3 tag, which the decoder skips; so may an MP3.
    if (startsWith ("ID3") && got >= 10)
    {
        const auto syncSafe = [&] (int at) { return (juce::int64) (head[at] & 0x7f); };
        // An ID3v2 size is four bytes of seven bits each, with the high bit dropped. Bytes 00 00
        // 02 01 give (2 << 7) | 1 = 257, so the tag ends 10 + 257 = 267 bytes in, or 10 bytes
        // later when flag 0x10 marks a footer.
        const auto tagSize = (syncSafe (6) << 21) | (syncSafe (7) << 14) | (syncSafe (8) << 7) | syncSafe (9);
        const auto hasFooter = (head[5] & 0x10) != 0;
        char magic[4] {};
        stream.setPosition (10 + tagSize + (hasFooter ? 10 : 0));
        const auto found = stream.read (magic, 4) == 4 && std::memcmp (magic, "fLaC", 4) == 0;
        stream.setPosition (0);
        // Anything else after the tag, such as MP3 audio, gives no format.
        return found ? flacName : juce::String();
    }

    if (startsWith ("OggS"))
        return oggName;

    return {};
}

std::vector<juce::int64> AudioFileHeader::checkChunks (juce::InputStream& stream, Layout layout, const juce::String& shown)
{
    const auto bigEndian = layout == Layout::aiff;
    const auto* audioChunk = bigEndian ? "SSND" : "data";
    const auto fileLength = stream.getTotalLength();
    // The first chunk follows the 12-byte file header: ID, size, form type.
    juce::int64 position = 12;
    std::vector<juce::int64> xmlChunks;

    while (position + 8 <= fileLength)
    {
        char id[4];
        stream.setPosition (position);
        stream.read (id, 4);
        const auto length = (juce::int64) (juce::uint32) (bigEndian ? stream.readIntBigEndian() : stream.readInt());
        // Chunks are padded to an even length, so a 5-byte chunk at 12 ends at 12 + 8 + 5 + 1 =
        // 26.
        const auto end = position + 8 + length + (length & 1);

        if (std::memcmp (id, audioChunk, 4) == 0)
        {
            // RF64 keeps the real length elsewhere and marks this one as unknown.
            if (length == 0xffffffff || end > fileLength)
                break;
        }
        else if (bigEndian && (std::memcmp (id, "MARK", 4) == 0 || std::memcmp (id, "COMT", 4) == 0)
                 && (juce::int64) (juce::uint16) stream.readShortBigEndian() * smallestListEntry + 2 > length)
        {
            // The reader takes the count at its word and files every entry in a list that
            // grows slower the longer it is.
            refuse (shown, "is damaged: its \"" + juce::String (id, 4) + "\" chunk counts more entries than it holds");
        }
        else if (position + 8 + length > fileLength)
        {
            // Only letters, digits and spaces of the ID are kept, so that damaged bytes still
            // print as readable text.
            refuse (shown, "is damaged: its \"" + juce::String (id, 4).retainCharacters (
                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                           + "\" chunk claims " + juce::String (length) + " bytes, more than the file holds");
        }

        if (! bigEndian && (std::memcmp (id, "iXML", 4) == 0 || std::memcmp (id, "axml", 4) == 0))
            xmlChunks.push_back (position);

        position = end;
    }

    stream.setPosition (0);
    return xmlChunks;
}
