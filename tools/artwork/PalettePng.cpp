/*
 * Draws nothing itself: it writes a drawn image as a PNG, reduces it to a palette PNG with the
 * pngquant command-line tool, then rebuilds that file so it keeps only its header, palette,
 * transparency, image-data and end chunks. The public functions run in that order on each image:
 * writeArgb to a scratch file, quantise into the destination, normaliseChunks on the destination.
 * The last two return an empty string on success and a message otherwise. Every rebuilt chunk goes
 * through writeChunk, which computes its CRC afresh.
 */
#include "PalettePng.h"

namespace
{
    const juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    // The crc argument lets a running checksum be continued; because it is inverted on entry and
    // exit, the default of 0 starts a fresh one.
    juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc = 0)
    {
        crc = ~crc;

        for (size_t i = 0; i < size; ++i)
        {
            crc ^= data[i];

            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // constant is XORed in only for odd values, without a branch.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }

        return ~crc;
    }

    juce::uint32 readBigEndian (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
    }

    void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 v)
    {
        out.writeByte ((char) (v >> 24));
        out.writeByte ((char) (v >> 16));
        out.writeByte ((char) (v >> 8));
        out.writeByte ((char) v);
    }

    // The length field counts the body only, but the CRC covers type and body together, which is
    // why the two are joined into one block first.
    void writeChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& data)
    {
        writeBigEndian (out, (juce::uint32) data.getSize());
        juce::MemoryBlock typed (type, 4);
        typed.append (data.getData(), data.getSize());
        out.write (typed.getData(), typed.getSize());
        writeBigEndian (out, crc32 (static_cast<const juce::uint8*> (typed.getData()), typed.getSize()));
    }
}

namespace PalettePng
{
    bool writeArgb (const juce::Image& image, const juce::File& file)
    {
        // A JUCE FileOutputStream writes at the end of an existing file, so the old file is
        // deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    juce::String quantise (const juce::File& source, const juce::File& destination)
    {
        // Full 256-entry palettes, slowest and most careful search, Floyd-Steinberg dithering
        // and no metadata. pngquant works single-threaded here, so its result is repeatable.
        juce::StringArray command { "pngquant", "--force", "--strip", "--speed", "1",
                                    "--output", destination.getFullPathName(),
                                    "256", "--", source.getFullPathName() };

        juce::ChildProcess process;

        if (! process.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return "could not run pngquant (install Debian's pngquant package)";

        // The output is read to its end before the exit code is asked for, and it becomes the
        // error message if pngquant fails.
        auto output = process.readAllProcessOutput();

        if (process.getExitCode() != 0)
            return "pngquant failed on " + source.getFileName() + ": " + output;

        return {};
    }

    juce::String normaliseChunks (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes) || bytes.getSize() < 8 || memcmp (bytes.getData(), pngSignature, 8) != 0)
            return file.getFileName() + " is not a PNG file";

        auto* data = static_cast<const juce::uint8*> (bytes.getData());
        size_t pos = 8;
        juce::MemoryBlock header, palette, transparency, pixels;

        // Each chunk is framed by 12 bytes: length, type and CRC. Stored CRCs are not checked,
        // since every kept chunk is rewritten with a new one.
        while (pos + 12 <= bytes.getSize())
        {
            auto length = readBigEndian (data + pos);
            auto type = juce::String (reinterpret_cast<const char*> (data + pos + 4), 4);
            auto* body = data + pos + 8;

            if (pos + 12 + length > bytes.getSize())
                return file.getFileName() + " is truncated";

            // A repeated IHDR, PLTE or tRNS keeps only the last one, and other chunk types are
            // dropped. IDAT bodies are joined in order so the compressed stream stays whole.
            if (type == "IHDR")       header.replaceAll (body, length);
            else if (type == "PLTE")  palette.replaceAll (body, length);
            else if (type == "tRNS")  transparency.replaceAll (body, length);
            else if (type == "IDAT")  pixels.append (body, length);

            pos += 12 + length;

            if (type == "IEND")
                break;
        }

        if (header.getSize() != 13 || palette.isEmpty() || pixels.isEmpty())
            return file.getFileName() + " lacks a header, palette or image data";

        juce::MemoryOutputStream out;
        out.write (pngSignature, sizeof (pngSignature));
        writeChunk (out, "IHDR", header);
        writeChunk (out, "PLTE", palette);

        // tRNS is optional; when it is present, it is written between PLTE and IDAT.
        if (! transparency.isEmpty())
            writeChunk (out, "tRNS", transparency);

        writeChunk (out, "IDAT", pixels);
        writeChunk (out, "IEND", {});

        if (! file.replaceWithData (out.getData(), out.getDataSize()))
            return "could not write " + file.getFullPathName();

        return {};
    }
}
