/*
 * Checks where the renderer reads audio from and writes it to: files whose names or extensions
 * don't match their content, standard input from a file or a pipe, standard output in several
 * formats, a closed standard output, and batches run with different job counts. SetUp renders
 * in.wav once with Drive=7 to 32-bit float, and most cases must match those reference bytes
 * exactly. Each test drives the renderer through run() with RunSettings that choose where standard
 * input comes from. The tests read results back through capturedOutput(), readAudio() and
 * DamagedAudio::load().
 */
#include "DamagedAudio.h"
#include "RenderFixture.h"

// Where the audio comes from and goes to: files told apart by content, pipes, standard input
// and output, and batches rendered several at a time.
class RenderStreams : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Two channels of 6000 frames at 44.1 kHz, stored as 32-bit; this is the input for every
        // test in the fixture.
        signal = testSignal (2, 6000, 44100.0);
        writeAudio (file ("in.wav"), signal, 44100.0, 32);

        // What every way of reading in.wav must give, byte for byte.
        const auto reference = run ({ "in.wav", "reference.wav", "--set", "Drive=7", "--bits", "32f" });
        // A fatal failure in SetUp skips the test body, so no test runs without reference bytes.
        ASSERT_EQ (reference.exitStatus, 0) << reference.err;
        // Kept as raw bytes, so later outputs are compared with the reference byte for byte,
        // header included.
        referenceBytes = DamagedAudio::load (file ("reference.wav"));
    }

    // The signal as a WAV of 64-bit floats, which hold each 32-bit sample exactly.
    void writeFloat64Wav (const juce::File& target) const
    {
        juce::MemoryBlock bytes;
        // The false makes the stream write from the start of the block instead of appending to it.
        juce::MemoryOutputStream out (bytes, false);
        const auto numFrames = (int) signal[0].size();
        // Two channels of 8-byte doubles per frame: 6000 frames give 96000 data bytes.
        const auto dataBytes = numFrames * 2 * 8;

        out.write ("RIFF", 4);
        // The RIFF size counts "WAVE" (4), the fmt chunk header (8) and body (16), and the data
        // chunk header (8) plus its data: 96036 for 6000 frames.
        out.writeInt (4 + 8 + 16 + 8 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format tag 3 marks IEEE float samples; the next field is the channel count.
        out.writeShort (3);                     // float samples
        out.writeShort (2);
        out.writeInt (44100);
        // Byte rate is 44100 frames times 16 bytes per frame, which is 705600; the next two fields
        // are block align (16) and bits per sample (64).
        out.writeInt (44100 * 16);
        out.writeShort (16);
        out.writeShort (64);
        out.write ("data", 4);
        out.writeInt (dataBytes);

        // Samples are interleaved frame by frame, left then right, as WAV stores them.
        for (int i = 0; i < numFrames; ++i)
            for (const auto& channel : signal)
                out.writeDouble ((double) channel[(size_t) i]);

        // Flushing trims the memory block to the bytes written, so the saved file has no slack
        // after the data chunk.
        out.flush();
        DamagedAudio::save (target, bytes);
    }

    Signal signal;
    juce::MemoryBlock referenceBytes;
};

TEST_F (RenderStreams, ReadsAudioByItsContentWhateverItsNameOrWhereItComesFrom)
{
    ASSERT_TRUE (file ("in.wav").copyFileTo (file ("no-extension")));
    ASSERT_TRUE (file ("in.wav").copyFileTo (file ("in.wave")));
    ASSERT_TRUE (file ("in.wav").copyFileTo (file ("misnamed.aif")));
    writeFloat64Wav (file ("double.wav"));

    struct Case
    {
        const char* name;
        const char* input;
        bool fromStandardInput;
        bool throughAPipe;
    };

    // The last two cases feed the same in.wav through standard input, once as a seekable file and
    // once as a pipe.
    const Case cases[] = {
        { "no extension",                "no-extension", false, false },
        { "unusual extension",           "in.wave",      false, false },
        { "another format's extension",  "misnamed.aif", false, false },
        { "64-bit float samples",        "double.wav",   false, false },
        { "- from a file",               "-",            true,  false },
        { "- from a pipe",               "-",            true,  true },
        { "/dev/stdin from a pipe",      "/dev/stdin",   true,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removed first, so an output left over from an earlier case can't pass this one.
        file ("out.wav").deleteFile();

        RunSettings settings;
        // Cases that don't read standard input give it no file.
        settings.standardInput = c.fromStandardInput ? file ("in.wav") : juce::File();
        settings.standardInputIsAPipe = c.throughAPipe;
        settings.timeLimit = 30.0;

        const auto result = run ({ c.input, "out.wav", "--set", "Drive=7", "--bits", "32f" }, settings);
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        // Every input must yield the reference exactly, whatever its name, its extension, its
        // 64-bit storage or the way it is read.
        EXPECT_TRUE (DamagedAudio::load (file ("out.wav")) == referenceBytes);
    }
}

TEST_F (RenderStreams, DashAsOutputWritesTheFileToStandardOutputAndTheSummaryToStandardError)
{
    struct Case
    {
        std::vector<juce::String> formatArguments;
        const char* formatName;
    };

    const Case cases[] = {
        { {}, "WAV file" },
        { { "--format", "flac" }, "FLAC file" },
        { { "--format", "aiff" }, "AIFF file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.formatName);
        // No --bits here, so each format is written at its default depth; only the container is
        // checked.
        std::vector<juce::String> arguments { "in.wav", "-", "--set", "Drive=7" };
        arguments.insert (arguments.end(), c.formatArguments.begin(), c.formatArguments.end());

        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        // With "-" as output, the summary goes to standard error and names standard output as the
        // target.
        EXPECT_TRUE (result.err.startsWith ("in.wav -> standard output\n")) << result.err;
        EXPECT_EQ (readAudio (capturedOutput()).formatName, c.formatName);
    }

    // Bit for bit what a file gets.
    const auto result = run ({ "in.wav", "-", "--set", "Drive=7", "--bits", "32f", "--quiet" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    // Standard output carries exactly the bytes a file render gets, and --quiet leaves standard
    // error empty.
    EXPECT_TRUE (DamagedAudio::load (capturedOutput()) == referenceBytes);
    EXPECT_TRUE (result.err.isEmpty()) << result.err;

    // A pipeline: one render's standard output is the next one's standard input.
    RunSettings piped;
    // Copied aside because capturedOutput() is read again after the second run.
    piped.standardInput = capturedOutput().getSiblingFile ("first");
    ASSERT_TRUE (capturedOutput().copyFileTo (piped.standardInput));
    piped.standardInputIsAPipe = true;
    const auto second = run ({ "-", "-", "--set", "Bypass=on", "--quiet" }, piped);
    ASSERT_EQ (second.exitStatus, 0) << second.err;
    // The second render has no --bits, so its bytes may differ; with Bypass=on its samples must
    // still equal the reference's.
    EXPECT_EQ (readAudio (capturedOutput()).samples, readAudio (file ("reference.wav")).samples);
}

TEST_F (RenderStreams, ABatchRendersEachFileAsARenderOfItsOwnHowManyJobsSoEver)
{
    // Different material per file, so that a mix-up between workers shows.
    const char* names[] = { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" };
    std::vector<juce::MemoryBlock> single;

    for (int i = 0; i < 5; ++i)
    {
        // Channel counts alternate 2, 1, 2, 1, 2 and lengths run 4000 to 8000 frames, so every
        // file differs in both.
        writeAudio (file (names[i]), testSignal (2 - i % 2, 4000 + 1000 * i, 48000.0), 48000.0, 24);
        // Each file rendered alone gives the bytes its batch output must match.
        const auto result = run ({ names[i], juce::String ("single-") + names[i], "--set", "Drive=8", "--set", "Trim=12" });
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        single.push_back (DamagedAudio::load (file (juce::String ("single-") + names[i])));
    }

    // One job, three jobs, far more jobs than files (256), and the default.
    const std::vector<std::vector<juce::String>> jobSettings { { "--jobs", "1" }, { "--jobs", "3" }, { "-j", "256" }, {} };

    for (size_t k = 0; k < jobSettings.size(); ++k)
    {
        const auto folderName = "batch" + juce::String ((int) k);
        SCOPED_TRACE (folderName);
        std::vector<juce::String> arguments { "--out-dir", folderName, "--set", "Drive=8", "--set", "Trim=12" };
        arguments.insert (arguments.end(), jobSettings[k].begin(), jobSettings[k].end());
        // The input names come after all options.
        arguments.insert (arguments.end(), std::begin (names), std::end (names));

        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;

        for (int i = 0; i < 5; ++i)
        {
            EXPECT_TRUE (DamagedAudio::load (file (folderName + "/" + names[i])) == single[(size_t) i]) << names[i];
            // Standard output lists each mapping as "name -> folder/name" on its own line.
            EXPECT_TRUE (result.out.contains (juce::String (names[i]) + " -> " + folderName + "/" + names[i] + "\n")) << result.out;
        }
    }
}

TEST_F (RenderStreams, AClosedStandardOutputEndsNoBatch)
{
    // b.wav and c.wav are 16-bit, while in.wav from SetUp is 32-bit.
    writeAudio (file ("b.wav"), signal, 44100.0, 16);
    writeAudio (file ("c.wav"), signal, 44100.0, 16);

    for (const auto* jobs : { "1", "2" })
    {
        SCOPED_TRACE (jobs);
        const auto folderName = juce::String ("out") + jobs;
        RunSettings settings;
        settings.closedStandardOutput = true;

        const auto result = run ({ "--out-dir", folderName, "--jobs", jobs, "in.wav", "b.wav", "c.wav" }, settings);
        // A closed standard output must not fail the run, with one job or two, and every file must
        // still be written.
        EXPECT_EQ (result.exitStatus, 0) << result.err;

        for (const auto* name : { "in.wav", "b.wav", "c.wav" })
            EXPECT_TRUE (file (folderName + "/" + name).existsAsFile()) << name;
    }
}

TEST_F (RenderStreams, TheMeterLineGivesWhereTheNeedleRests)
{
    // In the level modes the needle shows 8 times the meter value, up to full travel; the
    // ratio mode shows the value as it is.
    struct Case
    {
        const char* name;
        std::vector<juce::String> settings;
        bool levelMode;
        bool pinned;
    };

    // 24000 frames at 48 kHz, half a second.
    writeAudio (file ("quiet.wav"), testSignal (2, 24000, 48000.0), 48000.0, 24);

    const Case cases[] = {
        { "input, loud",   { "--set", "VUmode=Input", "--set", "Trim=20" }, true, true },
        { "output, quiet", { "--set", "VUmode=Output", "--set", "Trim=-20" }, true, false },
        { "ratio",         { "--set", "VUmode=RMS Difference Out-In" }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<juce::String> arguments { "quiet.wav", "out.wav", "--force" };
        arguments.insert (arguments.end(), c.settings.begin(), c.settings.end());

        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;

        // The line reads "needle at N ... meter value V"; the needle is the first number after the
        // prefix.
        const auto line = result.out.fromFirstOccurrenceOf ("  meter   needle at ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        ASSERT_TRUE (line.isNotEmpty()) << result.out;
        const auto needle = line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
        const auto value = line.fromFirstOccurrenceOf ("meter value ", false, false).getDoubleValue();

        // Example: in a level mode a value of 0.05 gives a needle at 0.4, and a value of 0.2 gives
        // 1.6, limited to 1.0, so the needle is pinned.
        const auto expected = juce::jlimit (0.0, 1.0, c.levelMode ? 8.0 * value : value);
        // The tolerance allows for the rounding of the printed numbers.
        EXPECT_NEAR (needle, expected, 0.001) << line;
        EXPECT_EQ (needle == 1.0, c.pinned) << line;
        // Even the quiet case must move the needle off its rest.
        EXPECT_GT (needle, 0.0) << line;
    }
}
