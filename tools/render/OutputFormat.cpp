/*
 * Picks the output's audio format from its extension, checks a requested bit depth against that
 * format, and later builds the writer. forFile does all the checking up front and reports problems
 * as usage errors. bitsFor and describe then decide and name the depth for a given input, and
 * createWriter opens the writer with format-specific quality. Here "lossy" means any compressed
 * format other than FLAC, which among the writable formats leaves only Ogg Vorbis.
 */
#include "OutputFormat.h"

#include "RenderError.h"

namespace
{
    // Formats are matched by JUCE format name, so any other format the manager knows is refused,
    // even one that can write.
    const char* const writableFormats[] = { "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file" };

    // Vorbis at quality 0.8: about 256 kbit/s for stereo at 44.1 kHz, for material that may be
    // mastered further. FLAC at its own default compression.
    constexpr int oggQualityIndex = 8;
    constexpr int flacQualityIndex = 5;

    juce::String shortName (const juce::AudioFormat& format)
    {
        // This strips the " file" suffix: "FLAC file" becomes "FLAC" and "Ogg-Vorbis file" becomes
        // "Ogg Vorbis".
        return format.getFormatName().upToFirstOccurrenceOf (" file", false, false).replace ("Ogg-Vorbis", "Ogg Vorbis");
    }

    juce::String depthText (int bits)
    {
        // Throughout this file 32 stands for float: 24 gives "24-bit" and 32 gives "32-bit float".
        return bits == 32 ? "32-bit float" : juce::String (bits) + "-bit";
    }

    juce::String depthsText (const juce::Array<int>& depths)
    {
        juce::StringArray names;

        // Depths other than 16, 24 and 32 are left out of the message; a format listing all three
        // reads "16 or 24 or 32f".
        for (auto bits : depths)
            if (bits == 16 || bits == 24)
                names.add (juce::String (bits));
            else if (bits == 32)
                names.add ("32f");

        return names.joinIntoString (" or ");
    }
}

OutputFormat::OutputFormat (juce::AudioFormat& formatToUse, RenderOptions::BitDepth requestedDepth)
    : format (&formatToUse), requested (requestedDepth)
{
}

OutputFormat OutputFormat::forFile (const FileArgument& output, RenderOptions::BitDepth requested,
                                    juce::AudioFormatManager& formats, const juce::String& streamFormat)
{
    // Standard output takes the chosen stream format as its extension, so "ogg" becomes ".ogg". A
    // file named "mix" has an empty extension, matches no format and is refused below.
    const auto extension = output.isStandardStream() ? "." + streamFormat : output.file.getFileExtension();
    auto* format = formats.findFormatForFileExtension (extension);
    auto writable = false;

    // A null format, which is what an unknown extension gives, stays not writable.
    for (auto* name : writableFormats)
        writable = writable || (format != nullptr && format->getFormatName() == name);

    if (! writable)
        throw RenderError::usage ((output.shown + ": can't write "
                                   + (extension.isEmpty() ? juce::String ("files without an extension") : "\"" + extension + "\" files")
                                   + "; use .wav, .aif, .aiff, .flac or .ogg").toStdString());

    OutputFormat result (*format, requested);

    if (requested != RenderOptions::BitDepth::asInput)
    {
        // This is checked before the depth list, so asking Ogg Vorbis for --bits gets the lossy
        // message rather than a list of depths.
        if (result.isLossy())
            throw RenderError::usage ((output.shown + ": " + shortName (*format)
                                       + " has no bit depth; leave out --bits").toStdString());

        const auto bits = requested == RenderOptions::BitDepth::int16 ? 16 : requested == RenderOptions::BitDepth::int24 ? 24 : 32;

        if (! format->getPossibleBitDepths().contains (bits))
            throw RenderError::usage ((output.shown + ": " + shortName (*format) + " files hold "
                                       + depthsText (format->getPossibleBitDepths()) + " bits, not "
                                       + (bits == 32 ? "32f" : juce::String (bits))).toStdString());
    }

    return result;
}

bool OutputFormat::isLossy() const noexcept
{
    return format->isCompressed() && format->getFormatName() != "FLAC file";
}

int OutputFormat::bitsFor (int inputBits, bool inputIsFloat) const
{
    switch (requested)
    {
        case RenderOptions::BitDepth::int16:   return 16;
        case RenderOptions::BitDepth::int24:   return 24;
        case RenderOptions::BitDepth::float32: return 32;
        case RenderOptions::BitDepth::asInput: break;
    }

    // The encoder takes full-resolution samples; the number is only a formality.
    if (isLossy())
        return 32;

    const auto depths = format->getPossibleBitDepths();

    // 8-bit integer input is raised to 16 bits even when the format lists 8.
    if (! inputIsFloat && inputBits == 8)
        return 16;

    // Integer input keeps its depth when the format lists it. Otherwise the fall-through below
    // takes the format's last listed depth, raised to at least 16, or 24 if the format lists no
    // depths at all.
    if (! inputIsFloat && depths.contains (inputBits))
        return inputBits;

    // Float input, or a depth the format lacks: the deepest the format has, but never below 16.
    return depths.isEmpty() ? 24 : juce::jmax (16, depths.getLast());
}

juce::String OutputFormat::describe (int bits) const
{
    // Lossy formats are named without a depth, since the 32 that bitsFor gives them is only
    // nominal.
    return isLossy() ? shortName (*format) : depthText (bits) + " " + shortName (*format);
}

std::unique_ptr<juce::AudioFormatWriter> OutputFormat::createWriter (std::unique_ptr<juce::OutputStream>& stream,
                                                                    double sampleRate, int numChannels, int bits,
                                                                    const juce::StringPairArray& metadata) const
{
    // The number is an index into the format's quality options: 8 for Ogg Vorbis, 5 for FLAC and 0
    // for WAV and AIFF.
    const auto quality = isLossy() ? oggQualityIndex : (format->getFormatName() == "FLAC file" ? flacQualityIndex : 0);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                             bits, metadata, quality));

    if (writer == nullptr)
        throw RenderError::usage (("can't write " + juce::String (sampleRate, 0) + " Hz " + (numChannels == 1 ? "mono " : "stereo ")
                                   + describe (bits) + " files").toStdString());

    // Ownership passes to the writer only once it exists, so when the throw above fires, the
    // caller's unique_ptr still deletes the stream.
    stream.release();
    return writer;
}
