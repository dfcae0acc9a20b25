#include "AudioInput.h"

#include "FlacLength.h"
#include "Float64WavReader.h"
#include "OggLength.h"
#include "RenderError.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const juce::String wavName = "WAV file", aiffName = "AIFF file", flacName = "FLAC file", oggName = "Ogg-Vorbis file";

    [[noreturn]] void refuse (const juce::String& shown, const juce::String& reason)
    {
        throw RenderError::io ((shown + " " + reason).toStdString());
    }

    bool sameFile (const struct stat& a, const struct stat& b) noexcept
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // Which reader the content calls for, from the first bytes; empty if none.
    juce::String sniffFormat (juce::InputStream& stream)
    {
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
            const auto tagSize = (syncSafe (6) << 21) | (syncSafe (7) << 14) | (syncSafe (8) << 7) | syncSafe (9);
            const auto hasFooter = (head[5] & 0x10) != 0;
            char magic[4] {};
            stream.setPosition (10 + tagSize + (hasFooter ? 10 : 0));
            const auto found = stream.read (magic, 4) == 4 && std::memcmp (magic, "fLaC", 4) == 0;
            stream.setPosition (0);
            return found ? flacName : juce::String();
        }

        if (startsWith ("OggS"))
            return oggName;

        return {};
    }

    // The bytes of the smallest marker or comment an AIFF file can hold.
    constexpr juce::int64 smallestAiffListEntry = 8;

    // RIFF and AIFF files are lists of chunks, each with its length in front. Every chunk but the
    // audio itself must lie inside the file, and an AIFF list of markers or comments must hold
    // as many as it counts: the reader allocates and reads what a header claims, so a damaged
    // length would otherwise make it reserve gigabytes or file entries for a long time. A cut-short audio
    // chunk is left for the length check, which reports it with both lengths.
    void checkChunks (juce::InputStream& stream, bool bigEndian, const char* audioChunk, const juce::String& shown)
    {
        const auto fileLength = stream.getTotalLength();
        juce::int64 position = 12;

        while (position + 8 <= fileLength)
        {
            char id[4];
            stream.setPosition (position);
            stream.read (id, 4);
            const auto length = (juce::int64) (juce::uint32) (bigEndian ? stream.readIntBigEndian() : stream.readInt());
            const auto end = position + 8 + length + (length & 1);

            if (std::memcmp (id, audioChunk, 4) == 0)
            {
                // RF64 keeps the real length elsewhere and marks this one as unknown.
                if (length == 0xffffffff || end > fileLength)
                    break;
            }
            else if (bigEndian && (std::memcmp (id, "MARK", 4) == 0 || std::memcmp (id, "COMT", 4) == 0)
                     && (juce::int64) (juce::uint16) stream.readShortBigEndian() * smallestAiffListEntry + 2 > length)
            {
                // The reader takes the count at its word and files every entry in a list that
                // grows slower the longer it is.
                refuse (shown, "is damaged: its \"" + juce::String (id, 4) + "\" chunk counts more entries than it holds");
            }
            else if (position + 8 + length > fileLength)
            {
                refuse (shown, "is damaged: its \"" + juce::String (id, 4).retainCharacters (
                                   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                               + "\" chunk claims " + juce::String (length) + " bytes, more than the file holds");
            }

            position = end;
        }

        stream.setPosition (0);
    }

    juce::String shortName (const juce::String& formatName)
    {
        return formatName.upToFirstOccurrenceOf (" file", false, false).replace ("Ogg-Vorbis", "Ogg Vorbis");
    }

    juce::String seconds (juce::int64 samples, double sampleRate)
    {
        return juce::String ((double) samples / sampleRate, 3) + " s";
    }

    juce::String wholeNumber (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.0f", value);
        return text;
    }

    // The reader's fields must describe a file that can exist.
    void checkFields (const juce::AudioFormatReader& reader, const juce::String& shown)
    {
        const auto format = reader.getFormatName();

        if (reader.numChannels > 2)
            refuse (shown, "has " + juce::String (reader.numChannels) + " channels; Orbel takes mono or stereo files");

        if (reader.numChannels == 0 || reader.lengthInSamples <= 0)
            refuse (shown, "holds no audio");

        const auto rate = reader.sampleRate;

        if (! std::isfinite (rate) || rate < AudioInput::lowestSampleRate || rate > AudioInput::highestSampleRate)
            refuse (shown, "gives its sample rate as " + wholeNumber (rate) + " Hz; Orbel renders files of "
                             + juce::String (AudioInput::lowestSampleRate, 0) + " to "
                             + juce::String (AudioInput::highestSampleRate, 0) + " Hz");

        if (format == oggName)
            return;

        const auto bits = (int) reader.bitsPerSample;
        const auto realDepth = reader.usesFloatingPointData ? (bits == 32 || (bits == 64 && format == wavName))
                                                            : format == flacName ? (bits >= 4 && bits <= 32)
                                                                                 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

        if (! realDepth)
            refuse (shown, "is damaged: its header gives " + juce::String (bits) + "-bit "
                             + (reader.usesFloatingPointData ? "float " : "") + "samples, which no "
                             + shortName (format) + " file holds");
    }

    // The number of sample frames really in an uncompressed file: the last one the reader can
    // read whole. A frame past the end comes back short from the stream.
    juce::int64 framesPresent (juce::AudioFormatReader& reader, WatchedInputStream& stream)
    {
        const auto claimed = reader.lengthInSamples;
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);

        int left = 0, right = 0;
        int* channels[] = { &left, &right };

        const auto isWhole = [&] (juce::int64 frame)
        {
            stream.forgetShortReads();
            reader.read (channels, (int) reader.numChannels, frame, 1, false);
            return ! stream.hadShortRead();
        };

        // No file holds more frames than it has bytes for, which also keeps every position the
        // reader computes far from overflowing.
        auto high = juce::jmin (claimed, stream.getTotalLength() / juce::jmax ((juce::int64) 1, bytesPerFrame) + 1);

        if (high == claimed && isWhole (claimed - 1))
            return claimed;

        // The first frame that is not whole lies in [low, high).
        juce::int64 low = 0;

        while (low < high)
        {
            const auto middle = low + (high - low) / 2;

            if (isWhole (middle))
                low = middle + 1;
            else
                high = middle;
        }

        return low;
    }

    std::unique_ptr<juce::InputStream> readStandardInput()
    {
        juce::MemoryBlock bytes;
        std::vector<char> chunk (1 << 16);

        for (;;)
        {
            const auto got = ::read (STDIN_FILENO, chunk.data(), chunk.size());

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                throw RenderError::io ("can't read standard input: " + std::string (std::strerror (errno)));

            if (got == 0)
                break;

            if ((juce::int64) bytes.getSize() + got > AudioInput::maxStandardInputBytes)
                throw RenderError::io ("standard input holds more than " + std::to_string (AudioInput::maxStandardInputBytes >> 30)
                                       + " GB; save it as a file and name that instead");

            bytes.append (chunk.data(), (size_t) got);
        }

        return std::make_unique<juce::MemoryInputStream> (std::move (bytes));
    }
}

AudioInput::AudioInput (std::unique_ptr<juce::AudioFormatReader> readerToUse)
    : reader (std::move (readerToUse))
{
}

std::unique_ptr<AudioInput> AudioInput::open (const FileArgument& input, juce::AudioFormatManager& formats)
{
    const auto shown = input.nameAsInput();
    std::unique_ptr<juce::InputStream> stream;

    struct stat info {}, standardInput {};
    const auto isStandardInput = input.isStandardStream()
        || (::stat (input.file.getFullPathName().toRawUTF8(), &info) == 0 && ::fstat (STDIN_FILENO, &standardInput) == 0
            && ! S_ISREG (info.st_mode) && sameFile (info, standardInput));

    if (isStandardInput)
    {
        stream = readStandardInput();
    }
    else
    {
        if (::stat (input.file.getFullPathName().toRawUTF8(), &info) != 0)
            refuse (shown, errno == ENOENT ? juce::String ("does not exist") : "can't be read: " + juce::String (std::strerror (errno)));

        if (S_ISDIR (info.st_mode))
            refuse (shown, "is a folder, not an audio file");

        // A pipe or a device may never end, or never start; only standard input is read like that.
        if (! S_ISREG (info.st_mode))
            refuse (shown, "is not a regular file (a pipe or a device?); to read audio from a pipe, give - and send it to standard input");

        auto file = std::make_unique<juce::FileInputStream> (input.file);

        if (file->failedToOpen())
            refuse (shown, "can't be read: " + file->getStatus().getErrorMessage());

        stream = std::make_unique<juce::BufferedInputStream> (file.release(), 1 << 16, true);
    }

    return open (std::move (stream), shown, formats);
}

std::unique_ptr<AudioInput> AudioInput::open (std::unique_ptr<juce::InputStream> source, const juce::String& shown,
                                              juce::AudioFormatManager& formats)
{
    if (source->getTotalLength() == 0)
        refuse (shown, "is empty");

    auto watchedOwner = std::make_unique<WatchedInputStream> (std::move (source), shown);
    auto& watched = *watchedOwner;
    const auto formatName = sniffFormat (watched);

    juce::AudioFormat* format = nullptr;

    for (auto* candidate : formats)
        if (candidate->getFormatName() == formatName)
            format = candidate;

    if (format == nullptr)
        refuse (shown, "is not a WAV, AIFF, FLAC or Ogg Vorbis file, or it is damaged");

    if (formatName == wavName)
        checkChunks (watched, false, "data", shown);
    else if (formatName == aiffName)
        checkChunks (watched, true, "SSND", shown);

    // Compressed audio is counted before its reader starts, whose decoder then has the stream
    // to itself.
    const auto decodableFrames = formatName == flacName ? FlacLength::countDecodable (watched)
                               : formatName == oggName  ? OggLength::countDecodable (watched, std::numeric_limits<juce::int64>::max())
                                                        : (juce::int64) 0;
    watched.setPosition (0);

    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (watchedOwner.get(), false));

    if (reader == nullptr && formatName == wavName)
    {
        watched.setPosition (0);
        reader = Float64WavReader::create (watchedOwner.get());
    }

    if (reader == nullptr)
        refuse (shown, "looks like " + juce::String (formatName == wavName || formatName == flacName ? "a " : "an ")
                         + shortName (formatName) + " file but is damaged, or of a kind Orbel can't read");

    watchedOwner.release();     // the reader owns it now

    // A WAV may wrap other codecs, which JUCE hands to their own readers; none is checked here.
    if (reader->getFormatName() != formatName)
        refuse (shown, "is " + shortName (reader->getFormatName()) + " inside a " + shortName (formatName)
                         + " file, which Orbel does not read");

    checkFields (*reader, shown);

    const auto claimed = reader->lengthInSamples;
    auto present = claimed;

    if (formatName == wavName || formatName == aiffName)
    {
        watched.arm();
        present = framesPresent (*reader, watched);
    }
    else
        present = juce::jmin (claimed, decodableFrames);

    if (present < claimed)
        refuse (shown, "is cut short: its header claims " + juce::String (claimed) + " samples ("
                         + seconds (claimed, reader->sampleRate) + ") but only " + juce::String (present) + " ("
                         + seconds (present, reader->sampleRate) + ") are there");

    reader->lengthInSamples = present;
    watched.forgetShortReads();
    return std::unique_ptr<AudioInput> (new AudioInput (std::move (reader)));
}

juce::String AudioInput::describe() const
{
    const auto name = shortName (reader->getFormatName());

    if (reader->getFormatName() == oggName)
        return name;

    return (reader->usesFloatingPointData ? juce::String (reader->bitsPerSample) + "-bit float"
                                          : juce::String (reader->bitsPerSample) + "-bit") + " " + name;
}
