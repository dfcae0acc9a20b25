/*
 * Adapts a JUCE InputStream to libvorbisfile's callback interface and decodes the stream to count
 * its samples per channel. The callbacks translate reads, seeks and position queries. Because no
 * close callback is given, ov_clear leaves the stream with its caller.
 */
#include "OggLength.h"

#include <cstdio>
#include <vorbis/vorbisfile.h>

namespace
{
    size_t readBytes (void* destination, size_t size, size_t count, void* source)
    {
        // Each read is capped at 1 MiB so the int passed to read cannot overflow, and the return
        // value counts whole items of size bytes, as fread does.
        const auto wanted = (int) juce::jmin (size * count, (size_t) (1 << 20));
        const auto got = wanted > 0 ? static_cast<juce::InputStream*> (source)->read (destination, wanted) : 0;
        return size > 0 ? (size_t) juce::jmax (0, got) / size : 0;
    }

    int seekTo (void* source, ogg_int64_t offset, int whence)
    {
        auto& stream = *static_cast<juce::InputStream*> (source);

        if (whence == SEEK_CUR)
            offset += stream.getPosition();
        else if (whence == SEEK_END)
            offset += stream.getTotalLength();

        // Negative targets are clamped to the start of the stream, and the 0 or −1 result follows
        // fseek's convention.
        return stream.setPosition (juce::jmax ((juce::int64) 0, (juce::int64) offset)) ? 0 : -1;
    }

    long tell (void* source)
    {
        return (long) static_cast<juce::InputStream*> (source)->getPosition();
    }
}

juce::int64 OggLength::countDecodable (juce::InputStream& stream, juce::int64 limit)
{
    if (! stream.setPosition (0))
        return 0;

    OggVorbis_File file;
    const ov_callbacks callbacks { readBytes, seekTo, nullptr, tell };

    if (ov_open_callbacks (&stream, &file, nullptr, 0, callbacks) != 0)
        return 0;

    juce::int64 samples = 0;

    // A hole (a lost page) reads as an error code and is skipped; only the end, or a read that
    // neither delivers nor reports anything, stops the count.
    for (auto idleReads = 0; samples < limit && idleReads < 1024;)
    {
        float** channels = nullptr;
        int section = 0;
        // The result counts samples per channel: at most 4096 per call, and never more than the
        // samples left before limit.
        const auto got = ov_read_float (&file, &channels, (int) juce::jmin ((juce::int64) 4096, limit - samples), &section);

        if (got == 0)
            break;

        if (got < 0)
        {
            // Errors, such as a lost page, only bump the counter; 1024 of them in a row end the
            // count.
            ++idleReads;
            continue;
        }

        idleReads = 0;
        samples += got;
    }

    ov_clear (&file);
    return samples;
}
