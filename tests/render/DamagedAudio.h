#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Byte surgery on audio files held in memory, for making the damaged files of the tests.
namespace DamagedAudio
{
    inline juce::MemoryBlock load (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    inline void save (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Where a RIFF or AIFF chunk's four-letter name is, or -1.
    inline int findChunk (const juce::MemoryBlock& bytes, const char* id)
    {
        const auto* data = static_cast<const char*> (bytes.getData());

        for (size_t i = 12; i + 4 <= bytes.getSize(); ++i)
            if (std::memcmp (data + i, id, 4) == 0)
                return (int) i;

        return -1;
    }

    inline void putLittleEndian (juce::MemoryBlock& bytes, int offset, juce::uint64 value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            bytes[(size_t) (offset + i)] = (char) ((value >> (8 * i)) & 0xff);
    }

    inline void putBigEndian (juce::MemoryBlock& bytes, int offset, juce::uint64 value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            bytes[(size_t) (offset + i)] = (char) ((value >> (8 * (numBytes - 1 - i))) & 0xff);
    }

    inline juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count)
    {
        return { bytes.getData(), juce::jmin (count, bytes.getSize()) };
    }

    // A WAV file made into RF64, whose header gives the audio's length in 64 bits, here `length`
    // bytes whatever the file holds.
    inline juce::MemoryBlock asRf64 (const juce::MemoryBlock& wav, juce::uint64 length)
    {
        juce::MemoryBlock result;
        juce::MemoryOutputStream out (result, false);
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        out.writeInt64 ((juce::int64) length + 100);     // the whole file
        out.writeInt64 ((juce::int64) length);           // the audio
        out.writeInt64 (0);                              // the samples (unused)
        out.writeInt (0);                                // no table

        const auto data = findChunk (wav, "data");
        out.write (static_cast<const char*> (wav.getData()) + 12, (size_t) data - 12);
        out.write ("data", 4);
        out.writeInt (-1);
        out.write (static_cast<const char*> (wav.getData()) + data + 8, wav.getSize() - (size_t) data - 8);
        out.flush();
        return result;
    }
}
