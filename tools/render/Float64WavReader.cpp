/*
 * Recognises a WAV stream whose samples are 64-bit IEEE floats and reads it through the
 * AudioFormatReader interface. create walks the RIFF chunks after the file header, takes the
 * channel count, rate and sample type from the fmt chunk, and stops at the data chunk. readSamples
 * then seeks into that chunk and converts each little-endian double to float. The fmt chunk must
 * precede data, because the walk stops at data before checking what it found.
 */
#include "Float64WavReader.h"

namespace
{
    constexpr int floatFormat = 3, extensibleFormat = 0xfffe, bytesPerSample = 8;

    int chunkId (const char* name)
    {
        // These are the four ID characters as a little-endian int, which matches how readInt
        // returns the ID bytes from the stream.
        return (int) juce::ByteOrder::littleEndianInt (name);
    }
}

Float64WavReader::Float64WavReader (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, "WAV file")
{
}

std::unique_ptr<Float64WavReader> Float64WavReader::create (juce::InputStream* stream)
{
    std::unique_ptr<Float64WavReader> reader (new Float64WavReader (stream));
    auto found = false, isFloat64 = false;

    // This skips the RIFF ID, size and WAVE tag without checking them; only the fmt and data
    // chunks decide whether the stream is accepted.
    stream->setPosition (12);

    // Every step moves on by at least a chunk header, so the walk ends.
    while (! stream->isExhausted())
    {
        const auto id = stream->readInt();
        // Chunk sizes are unsigned 32-bit values; the cast through uint32 keeps sizes above 2 GiB
        // positive.
        const auto length = (juce::int64) (juce::uint32) stream->readInt();
        const auto start = stream->getPosition();

        if (id == chunkId ("fmt ") && length >= 16)
        {
            const auto format = (int) (juce::uint16) stream->readShort();
            reader->numChannels = (unsigned int) (juce::uint16) stream->readShort();
            reader->sampleRate = (double) (juce::uint32) stream->readInt();
            // This skips the byte rate and block align, which are unused; the frame size is worked
            // out from the channel count instead.
            stream->skipNextBytes (6);
            const auto bits = (int) (juce::uint16) stream->readShort();

            // The extensible form names its sample type in a GUID whose first two bytes are the
            // plain format code.
            auto subFormat = format;

            if (format == extensibleFormat && length >= 40)
            {
                // This skips cbSize, the valid-bits field and the channel mask to reach the start
                // of the sub-format GUID.
                stream->skipNextBytes (8);
                subFormat = (int) (juce::uint16) stream->readShort();
            }

            // Only format code 3 at 64 bits qualifies, so 32-bit float WAVs are rejected here.
            isFloat64 = subFormat == floatFormat && bits == 8 * bytesPerSample;
        }
        else if (id == chunkId ("data"))
        {
            reader->dataStart = start;
            // For example, 96 data bytes in two channels give 96 / 16 = 6 frames; a trailing
            // partial frame is dropped by the integer division.
            reader->lengthInSamples = reader->numChannels > 0 ? length / (bytesPerSample * (juce::int64) reader->numChannels) : 0;
            found = true;
            break;
        }

        // Chunks are padded to an even length, so a chunk of length 7 moves the position on by 8.
        stream->setPosition (start + length + (length & 1));
    }

    if (! found || ! isFloat64 || reader->numChannels == 0)
    {
        // Clearing input keeps the reader's destructor from deleting the stream, which the caller
        // still owns.
        reader->input = nullptr;    // the caller keeps the stream
        return {};
    }

    reader->bitsPerSample = 8 * bytesPerSample;
    reader->usesFloatingPointData = true;
    return reader;
}

bool Float64WavReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                    juce::int64 startSampleInFile, int numSamples)
{
    // This zeroes the part of the request that lies beyond lengthInSamples and reduces numSamples
    // to what remains, so the check below can find nothing left to read.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    const auto channels = (int) numChannels;
    const auto frameBytes = channels * bytesPerSample;
    input->setPosition (dataStart + startSampleInFile * frameBytes);

    char frames[4096];
    // With two channels a frame is 16 bytes, which gives 4096 / 16 = 256 frames per pass.
    const auto framesPerRead = (int) sizeof (frames) / frameBytes;

    for (auto done = 0; done < numSamples;)
    {
        const auto count = juce::jmin (framesPerRead, numSamples - done);
        const auto got = input->read (frames, count * frameBytes);

        // What the file does not hold reads as silence; the caller has made sure it never asks.
        if (got < count * frameBytes)
            juce::zeromem (frames + juce::jmax (0, got), (size_t) (count * frameBytes - juce::jmax (0, got)));

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destSamples[channel] == nullptr)
                continue;

            auto* destination = reinterpret_cast<float*> (destSamples[channel]) + startOffsetInDestBuffer + done;
            // Destination channels beyond the file's count repeat its last channel, so a mono file
            // fills both sides of a stereo buffer.
            const auto source = juce::jmin (channel, channels - 1);

            for (int i = 0; i < count; ++i)
            {
                juce::uint64 bits;
                std::memcpy (&bits, frames + i * frameBytes + source * bytesPerSample, sizeof (bits));
                // WAV data is little-endian, so the bits are swapped only on big-endian hosts and
                // then reinterpreted as a double through memcpy.
                bits = juce::ByteOrder::swapIfBigEndian (bits);
                double value;
                std::memcpy (&value, &bits, sizeof (value));
                destination[i] = (float) value;
            }
        }

        done += count;
    }

    return true;
}
