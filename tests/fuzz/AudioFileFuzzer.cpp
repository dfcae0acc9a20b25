#include "tools/render/AudioInput.h"
#include "tools/render/RenderError.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to orbel-render's file-reading front end, through the same opening and
// checking as a file named on its command line, then reads every sample it admits to. Besides
// the sanitizers it checks that what is admitted is bounded by what is there: a format's own
// fields within reason, and uncompressed audio no longer than its bytes allow. Anything refused
// must be refused with orbel-render's own error, never anything else.
//
// With ORBEL_FUZZ_SEEDS set to a folder, it writes small good files of every format there and
// exits, so the fuzzing starts from real files without keeping binaries in the repository.

namespace
{
    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }

    juce::AudioFormatManager& formats()
    {
        static juce::AudioFormatManager manager;

        if (manager.getNumKnownFormats() == 0)
            manager.registerBasicFormats();

        return manager;
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();
        struct Seed { const char* name; int channels; int bits; };
        const Seed seeds[] = { { "pcm16.wav", 2, 16 }, { "pcm24.wav", 1, 24 }, { "float.wav", 2, 32 }, { "pcm8.wav", 1, 8 },
                               { "pcm16.aif", 2, 16 }, { "pcm24.aif", 1, 24 }, { "pcm16.flac", 2, 16 }, { "pcm24.flac", 1, 24 },
                               { "vorbis.ogg", 2, 32 } };

        for (const auto& seed : seeds)
        {
            const auto target = folder.getChildFile (seed.name);
            target.deleteFile();
            auto* format = formats().findFormatForFileExtension (target.getFileExtension());
            std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (target);
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, (unsigned int) seed.channels,
                                                                                     seed.bits, {}, 0));
            check (writer != nullptr);
            stream.release();

            juce::AudioBuffer<float> buffer (seed.channels, 300);

            for (int channel = 0; channel < seed.channels; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (i * (channel + 1))));

            check (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    if (const auto* seeds = std::getenv ("ORBEL_FUZZ_SEEDS"))
    {
        writeSeeds (juce::File (juce::String::fromUTF8 (seeds)));
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    std::unique_ptr<AudioInput> input;

    try
    {
        input = AudioInput::open (std::move (stream), "fuzz", formats());
    }
    catch (const RenderError&)
    {
        return 0;
    }

    auto& reader = input->getReader();
    const auto channels = (int) reader.numChannels;
    check (channels == 1 || channels == 2);
    check (reader.sampleRate >= AudioInput::lowestSampleRate && reader.sampleRate <= AudioInput::highestSampleRate);
    check (reader.lengthInSamples > 0);

    const auto format = reader.getFormatName();

    if (format == "WAV file" || format == "AIFF file")
        check (reader.lengthInSamples * channels * (juce::int64) (reader.bitsPerSample / 8) <= (juce::int64) size);

    // Compressed audio can legitimately unfold a long way; a bounded stretch of it is enough to
    // exercise the decoder.
    const auto toRead = juce::jmin (reader.lengthInSamples, (juce::int64) 1 << 18);
    juce::AudioBuffer<float> buffer (channels, 4096);

    try
    {
        for (juce::int64 position = 0; position < toRead; position += buffer.getNumSamples())
        {
            const auto count = (int) juce::jmin ((juce::int64) buffer.getNumSamples(), toRead - position);
            reader.read (&buffer, 0, count, position, true, true);
        }
    }
    catch (const RenderError&)
    {
    }

    return 0;
}
