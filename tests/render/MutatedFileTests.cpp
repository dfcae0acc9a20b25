#include "DamagedAudio.h"
#include "RenderFixture.h"

#include <iostream>

// A few hundred good files with damaged headers, as a batch job over folders nobody checked
// meets them. Whatever the damage, each run ends by itself, with a render no longer than the
// audio really there, or with one line of error and no file.
class MutatedFiles : public RenderFixture
{
};

TEST_F (MutatedFiles, EveryDamagedHeaderEndsInARenderOfWhatIsThereOrInOneLineAndNoFile)
{
    struct Base
    {
        const char* name;
        int numChannels;
        int bits;               // 32: float
        bool uncompressed;
        int headerBytes;        // what the mutations touch; 0: up to the audio data
    };

    const Base bases[] = {
        { "pcm16.wav",  2, 16, true,  0 },
        { "pcm24.wav",  1, 24, true,  0 },
        { "float.wav",  2, 32, true,  0 },
        { "pcm24.aif",  2, 24, true,  0 },
        { "pcm16.flac", 2, 16, false, 160 },
        { "vorbis.ogg", 2, 32, false, 200 },
    };

    constexpr int numFrames = 3000, mutationsPerFile = 50;
    juce::Random random (20261213);     // fixed: the same damage every run
    auto rendered = 0, refused = 0;

    for (const auto& base : bases)
    {
        const auto original = file (juce::String ("original-") + base.name);
        writeAudio (original, testSignal (base.numChannels, numFrames, 44100.0), 44100.0, base.bits);
        const auto good = DamagedAudio::load (original);
        original.deleteFile();

        const auto audioStart = juce::jmax (DamagedAudio::findChunk (good, "data"), DamagedAudio::findChunk (good, "SSND"));
        const auto headerBytes = base.headerBytes > 0 ? base.headerBytes : audioStart + 16;
        ASSERT_GT (headerBytes, 16) << base.name;

        for (int m = 0; m < mutationsPerFile; ++m)
        {
            auto damaged = good;
            const auto offset = random.nextInt (juce::jmin (headerBytes, (int) good.getSize()));
            const auto kind = random.nextInt (3);
            juce::String what;

            if (kind == 0)
            {
                // A bit flipped.
                const auto bit = random.nextInt (8);
                damaged[(size_t) offset] = (char) (damaged[(size_t) offset] ^ (1 << bit));
                what << "bit " << bit << " flipped at " << offset;
            }
            else if (kind == 1)
            {
                // A byte replaced.
                damaged[(size_t) offset] = (char) random.nextInt (256);
                what << "byte " << (int) (juce::uint8) damaged[(size_t) offset] << " at " << offset;
            }
            else
            {
                // Two to four bytes at an extreme, as a length or rate field torn to 0 or all ones.
                const auto length = 2 + random.nextInt (3);
                const auto fill = random.nextBool() ? (char) 0xff : (char) 0;

                for (int i = 0; i < length && offset + i < (int) damaged.getSize(); ++i)
                    damaged[(size_t) (offset + i)] = fill;

                what << length << " bytes of " << (fill == 0 ? "0x00" : "0xff") << " at " << offset;
            }

            SCOPED_TRACE (juce::String (base.name) + ": " + what);
            DamagedAudio::save (file (base.name), damaged);
            const auto before = listing();

            RunSettings settings;
            settings.timeLimit = 10.0;
            const auto result = run ({ base.name, "out.wav", "--quiet" }, settings);

            ASSERT_FALSE (result.timedOut);
            EXPECT_FALSE (result.err.contains ("Sanitizer") || result.err.contains ("runtime error")) << result.err;

            if (result.exitStatus == 0)
            {
                ++rendered;
                const auto output = readAudio (file ("out.wav"));
                ASSERT_FALSE (output.samples.empty());

                // Uncompressed audio holds at least a byte per sample; compressed audio decodes
                // to no more than went in.
                const auto samples = (juce::int64) output.samples.size() * (juce::int64) output.samples[0].size();
                const auto limit = base.uncompressed ? (juce::int64) damaged.getSize() : (juce::int64) numFrames * 2;
                EXPECT_LE (samples, limit);
                EXPECT_TRUE (result.err.isEmpty()) << result.err;
                file ("out.wav").deleteFile();
            }
            else
            {
                ++refused;
                EXPECT_EQ (result.exitStatus, 1) << result.err;
                EXPECT_TRUE (result.err.startsWith ("orbel-render: " + juce::String (base.name) + " ")) << result.err;
                EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "more than one line:\n" << result.err;
            }

            EXPECT_EQ (listing(), before);
        }
    }

    std::cout << "[ mutated  ] " << rendered + refused << " damaged files: " << rendered << " rendered, "
              << refused << " refused" << std::endl;
}
