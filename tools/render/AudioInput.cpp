/*
 * Opens an input named on the command line, or standard input, and checks it step by step before
 * anything is rendered. The first open settles where the bytes come from. Standard input is read
 * whole into memory, and anything else must be an existing regular file. The second open wraps
 * those bytes in a WatchedInputStream and then, in this order, finds the format from the content,
 * checks the chunk list and counts decodable compressed frames. Only after that does it build the
 * JUCE reader, vet its fields and measure how much audio is really present. The resulting
 * AudioInput owns a reader whose length has been checked against the file's actual contents.
 */
#include "AudioInput.h"

#include "AudioFileHeader.h"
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
    const auto& wavName = AudioFileHeader::wavName;
    const auto& aiffName = AudioFileHeader::aiffName;
    const auto& flacName = AudioFileHeader::flacName;
    const auto& oggName = AudioFileHeader::oggName;

    [[noreturn]] void refuse (const juce::String& shown, const juce::String& reason)
    {
        throw RenderError::io ((shown + " " + reason).toStdString());
    }

    // The same device and inode means the same file, whatever path reached it.
    bool sameFile (const struct stat& a, const struct stat& b) noexcept
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    juce::String shortName (const juce::String& formatName)
    {
        // "Ogg-Vorbis file" becomes "Ogg Vorbis" and "WAV file" becomes "WAV".
        return formatName.upToFirstOccurrenceOf (" file", false, false).replace ("Ogg-Vorbis", "Ogg Vorbis");
    }

    juce::String seconds (juce::int64 samples, double sampleRate)
    {
        // 66150 samples at 44100 Hz give "1.500 s".
        return juce::String ((double) samples / sampleRate, 3) + " s";
    }

    juce::String wholeNumber (double value)
    {
        char text[64];
        // %.0f never switches to an exponent, so a rate of 1e12 prints as all its digits.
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

        // Ogg readers skip the bit-depth test below.
        if (format == oggName)
            return;

        const auto bits = (int) reader.bitsPerSample;
        // Float data must be 32-bit, or 64-bit in WAV only. FLAC integers may be 4 to 32 bits, and
        // WAV or AIFF integers only 8, 16, 24 or 32.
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
        // Stereo 24-bit gives 2 × 3 = 6 bytes per frame.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);

        int left = 0, right = 0;
        // Two slots are enough because checkFields runs first and refuses more than two channels.
        int* channels[] = { &left, &right };

        const auto isWhole = [&] (juce::int64 frame)
        {
            stream.forgetShortReads();
            reader.read (channels, (int) reader.numChannels, frame, 1, false);
            return ! stream.hadShortRead();
        };

        // A damaged offset can put the first frames before the start of the file, where they
        // read as nothing; the frames after them would then pass the silence off as audio.
        if (claimed > 0 && ! isWhole (0))
            return 0;

        // No file holds more frames than it has bytes for, which also keeps every position the
        // reader computes far from overflowing.
        auto high = juce::jmin (claimed, stream.getTotalLength() / juce::jmax ((juce::int64) 1, bytesPerFrame) + 1);

        // An intact file costs just two reads: the first frame and the last.
        if (high == claimed && isWhole (claimed - 1))
            return claimed;

        // The first frame that is not whole lies in [low, high).
        juce::int64 low = 0;

        // Every frame below low has read whole. The search assumes that whole frames come first
        // and short ones after. If every frame below high is whole, low ends at high, which is
        // still below the claim.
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
            // The input is taken in 64 KiB pieces. A read interrupted by a signal is simply
            // retried.
            const auto got = ::read (STDIN_FILENO, chunk.data(), chunk.size());

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                throw RenderError::io ("can't read standard input: " + std::string (std::strerror (errno)));

            if (got == 0)
                break;

            // The limit is checked before appending, so the buffer never exceeds it. Shifting by
            // 30 turns 2 << 30 into "2" for the message.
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
    // True for "-", or for a path such as a device node that names the same non-regular file as
    // standard input. A regular file redirected into standard input is opened by its path instead.
    const auto isStandardInput = input.isStandardStream()
        || (::stat (input.file.getFullPathName().toRawUTF8(), &info) == 0 && ::fstat (STDIN_FILENO, &standardInput) == 0
            && ! S_ISREG (info.st_mode) && sameFile (info, standardInput));

    if (isStandardInput)
    {
        stream = readStandardInput();
    }
    else
    {
        // Stat again, because the test above may have stopped before its own stat ran.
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

        // Passing true hands the file stream to the buffer, which deletes it.
        stream = std::make_unique<juce::BufferedInputStream> (file.release(), 1 << 16, true);
    }

    return open (std::move (stream), shown, formats);
}

std::unique_ptr<AudioInput> AudioInput::open (std::unique_ptr<juce::InputStream> source, const juce::String& shown,
                                              juce::AudioFormatManager& formats)
{
    if (source->getTotalLength() == 0)
        refuse (shown, "is empty");

    // All later reading goes through this wrapper, so that short reads can be noticed and chunk
    // names hidden.
    auto watchedOwner = std::make_unique<WatchedInputStream> (std::move (source), shown);
    auto& watched = *watchedOwner;
    const auto formatName = AudioFileHeader::formatOf (watched);

    juce::AudioFormat* format = nullptr;

    for (auto* candidate : formats)
        if (candidate->getFormatName() == formatName)
            format = candidate;

    if (format == nullptr)
        refuse (shown, "is not a WAV, AIFF, FLAC or Ogg Vorbis file, or it is damaged");

    // The chunk checks must come before createReaderFor, because the reader acts on the header as
    // soon as it is made. The WAV XML chunk names are hidden from it.
    if (formatName == wavName)
        for (auto name : AudioFileHeader::checkChunks (watched, AudioFileHeader::Layout::riff, shown))
            watched.hideChunkName (name);
    else if (formatName == aiffName)
        AudioFileHeader::checkChunks (watched, AudioFileHeader::Layout::aiff, shown);

    // Compressed audio is counted before its reader starts, whose decoder then has the stream
    // to itself.
    const auto decodableFrames = formatName == flacName ? FlacLength::countDecodable (watched)
                               : formatName == oggName  ? OggLength::countDecodable (watched, std::numeric_limits<juce::int64>::max())
                                                        : (juce::int64) 0;
    // The reader must start from the beginning, wherever the counting left the stream.
    watched.setPosition (0);

    // With false, a failed attempt leaves the stream owned by watchedOwner, so refuse's throw
    // still frees it.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (watchedOwner.get(), false));

    if (reader == nullptr && formatName == wavName)
    {
        // Rewind again, because the failed first attempt may have moved the stream.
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

    // This runs before framesPresent, which relies on at most two channels and a whole number of
    // bytes per sample.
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
    // Probing past the end leaves a short read recorded, and it is cleared so the render starts
    // with none.
    watched.forgetShortReads();
    return std::unique_ptr<AudioInput> (new AudioInput (std::move (reader)));
}

juce::String AudioInput::describe() const
{
    const auto name = shortName (reader->getFormatName());

    // Ogg gets no bit depth in its description.
    if (reader->getFormatName() == oggName)
        return name;

    return (reader->usesFloatingPointData ? juce::String (reader->bitsPerSample) + "-bit float"
                                          : juce::String (reader->bitsPerSample) + "-bit") + " " + name;
}
