/*
 * Runs orbel-render on bad command lines, unreadable or damaged inputs and impossible outputs, and
 * checks how each run ends. A table row must give its exit status and a single error line starting
 * "orbel-render: ". It must also leave nothing on standard output, the working folder's listing as
 * it was, and in.wav unchanged. SetUp writes good files and then derives damaged copies from them
 * by byte surgery with DamagedAudio, so each fault sits at a known place in an otherwise valid
 * file. Further tests cover a batch with one bad input, --force run as another user, and signals
 * sent to a forked render.
 */
#include "DamagedAudio.h"
#include "RenderFixture.h"

#include "plugin/Processor.h"

#include <algorithm>

namespace
{
    // One row of the table: the command line, the exit status expected, and text the single error
    // line must contain.
    struct ErrorCase
    {
        const char* name;
        std::vector<juce::String> arguments;
        int exitStatus;
        const char* message;            // part of the one line on standard error
        // Passed as the first field of the run settings; only the three full-disk rows set it, to
        // 4096 or 64 bytes, and the rest leave it 0.
        long fileSizeLimit = 0;
    };

    // The state a newly made Processor saves; good.state holds it as it is and cut.state is cut
    // from it.
    juce::MemoryBlock stateOfFreshProcessor()
    {
        Processor processor;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
}

class RenderErrors : public RenderFixture
{
protected:
    // Writes every input the rows name before each test; each row then compares the listing before
    // and after its run, so a row that creates or removes a file fails.
    void SetUp() override
    {
        RenderFixture::SetUp();

        // Two channels of 12000 frames at 48 kHz, which is 0.250 s, the length the cut-short
        // messages quote.
        const auto signal = testSignal (2, 12000, 48000.0);
        writeAudio (file ("in.wav"), signal, 48000.0, 16);
        writeAudio (file ("exists.wav"), signal, 48000.0, 16);
        // six.wav has six channels, each holding the first channel's samples, for the
        // channel-count refusal; silent.wav has two channels and no samples.
        writeAudio (file ("six.wav"), Signal (6, signal[0]), 48000.0, 16);
        writeAudio (file ("silent.wav"), Signal (2, std::vector<float>()), 48000.0, 16);
        // A zero-byte file and a text file, to tell "is empty" apart from "is not a WAV, AIFF,
        // FLAC or Ogg Vorbis file".
        file ("empty.wav").create();
        file ("text.wav").replaceWithText ("not audio at all\n");
        // sub is a real folder for the folder rows and the detour sub/../in.wav; blocker is a
        // plain file standing where an output path needs a folder.
        file ("sub").createDirectory();
        file ("blocker").replaceWithText ("a file where a folder should be");
        // A hard link: linked.wav is the same file as in.wav under another name, so the program
        // must see it as the input.
        ASSERT_EQ (::link (file ("in.wav").getFullPathName().toRawUTF8(), file ("linked.wav").getFullPathName().toRawUTF8()), 0);

        // Damaged and cut-short audio, all from good files of 12000 samples.
        writeAudio (file ("good.aif"), signal, 48000.0, 24);
        writeAudio (file ("good.flac"), signal, 48000.0, 16);
        auto aiff = DamagedAudio::load (file ("good.aif"));
        // In the COMM chunk the 16-bit big-endian sample size follows the 4-byte name, 4-byte
        // length, 2-byte channel count and 4-byte frame count, so offset 14 is its high byte: 24
        // is 0x0018, and with the high byte set to 0x6a it reads 0x6a18.
        aiff[(size_t) DamagedAudio::findChunk (aiff, "COMM") + 14] = 0x6a;     // 24 bits become 27160
        DamagedAudio::save (file ("depth.aif"), aiff);

        // A marker list of one even byte that counts 65535 markers, before the audio.
        auto markers = DamagedAudio::load (file ("good.aif"));
        const char markerChunk[] = { 'M', 'A', 'R', 'K', 0, 0, 0, 2, (char) 0xff, (char) 0xff };
        // The 10 bytes go in just before SSND: a name, a length of 2, then a count field of 0xffff
        // with no entries after it.
        markers.insert (markerChunk, sizeof (markerChunk), (size_t) DamagedAudio::findChunk (markers, "SSND"));
        // The FORM length at offset 4 grows by the 10 inserted bytes, so the only inconsistency
        // left in the file is the marker count.
        const auto formLength = juce::ByteOrder::bigEndianInt (static_cast<const char*> (markers.getData()) + 4) + sizeof (markerChunk);
        DamagedAudio::putBigEndian (markers, 4, formLength, 4);
        DamagedAudio::save (file ("markers.aif"), markers);

        // An audio offset of -255 bytes: the first frames would lie before the file's start.
        auto before = DamagedAudio::load (file ("good.aif"));
        // The SSND offset field lies 8 bytes into the chunk, after its name and length; read as a
        // signed 32-bit value, 0xffffff01 is the -255 of the comment above.
        DamagedAudio::putBigEndian (before, DamagedAudio::findChunk (before, "SSND") + 8, 0xffffff01, 4);
        DamagedAudio::save (file ("before.aif"), before);

        const auto wav = DamagedAudio::load (file ("in.wav"));
        const auto data = DamagedAudio::findChunk (wav, "data");
        auto claimsTooMuch = wav;
        // The data chunk's length field: 0xfffffff0 is 4294967280 bytes, and at 4 bytes per stereo
        // 16-bit frame that is 1073741820 samples, or 22369.621 s at 48 kHz, as the expected
        // message says.
        DamagedAudio::putLittleEndian (claimsTooMuch, data + 4, 0xfffffff0, 4);
        DamagedAudio::save (file ("long.wav"), claimsTooMuch);
        // 2^62 bytes of audio at 4 bytes a frame is 2^60 = 1152921504606846976 samples, far beyond
        // the real file.
        DamagedAudio::save (file ("huge.rf64"), DamagedAudio::asRf64 (wav, (juce::uint64) 1 << 62));
        auto absurdRate = wav;
        // The sample rate sits 12 bytes into the fmt chunk, after the name, length, format tag and
        // channel count; 0x7fffffff is the 2147483647 Hz of the expected message.
        DamagedAudio::putLittleEndian (absurdRate, DamagedAudio::findChunk (wav, "fmt ") + 12, 0x7fffffff, 4);
        DamagedAudio::save (file ("rate.wav"), absurdRate);
        // Cut right after the data chunk's name and length, so the header promises 12000 samples
        // and none follow.
        DamagedAudio::save (file ("header.wav"), DamagedAudio::firstBytes (wav, (size_t) data + 8));
        // 4 * 3000 bytes of audio is 3000 stereo 16-bit frames, 0.062 s at 48 kHz.
        DamagedAudio::save (file ("cut.wav"), DamagedAudio::firstBytes (wav, (size_t) data + 8 + 4 * 3000));
        // Stereo 24-bit AIFF takes 6 bytes a frame, 72000 bytes for the whole signal, so 20000
        // bytes of file hold only part of it.
        DamagedAudio::save (file ("cut.aif"), DamagedAudio::firstBytes (DamagedAudio::load (file ("good.aif")), 20000));
        const auto flac = DamagedAudio::load (file ("good.flac"));
        DamagedAudio::save (file ("cut.flac"), DamagedAudio::firstBytes (flac, flac.getSize() / 2));

        // Inputs that are not files: a pipe nobody writes to, and a state far too big to be one
        // (sparse, so it takes no room).
        ASSERT_EQ (::mkfifo (file ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
        // Created empty, then extended to 3 << 30 = 3221225472 bytes, the size the huge-state
        // message quotes.
        ASSERT_TRUE (file ("huge.state").create());
        ASSERT_EQ (::truncate (file ("huge.state").getFullPathName().toRawUTF8(), (off_t) 3 << 30), 0);

        const auto state = stateOfFreshProcessor();
        file ("good.state").replaceWithData (state.getData(), state.getSize());
        // A few bytes that are not an Orbel state, for the "foreign state" row.
        file ("junk.state").replaceWithText ("VC2!junk");

        // A state cut short in storage right after an attribute name, with its length field
        // telling the truth about the cut: what is left still reads as XML with two attributes.
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
        // Byte offset just past "Output=": 8 for the bytes before the text, plus where the name
        // starts in the text, plus its 7 characters.
        const auto cutAt = (size_t) (8 + text.indexOf ("Output=") + 7);
        juce::MemoryBlock cut (state.getData(), cutAt);
        // Bytes 4 to 7 get the length of the text that was kept, cutAt - 8, little-endian on any
        // host, so the length field agrees with the cut.
        const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (cutAt - 8));
        cut.copyFrom (&textLength, 4, 4);
        file ("cut.state").replaceWithData (cut.getData(), cut.getSize());
    }
};

TEST_F (RenderErrors, EachProblemGetsOneLineAnExitStatusAndLeavesNothingBehind)
{
    // Grouped by cause: 2 for anything wrong on the command line; 1 for inputs, outputs and states
    // that cannot be used, for damaged audio, and for runs whose saves wait on a render that
    // fails.
    const ErrorCase cases[] = {
        // The command line itself: exit status 2.
        { "no output",          { "in.wav" }, 2, "no output file after in.wav" },
        { "unknown option",     { "in.wav", "out.wav", "--gain" }, 2, "unknown option --gain" },
        { "unknown parameter",  { "in.wav", "out.wav", "--set", "Gain=3" }, 2,
          "unknown parameter \"Gain\" in --set Gain=3; the parameters are Trim, Drive, Output, Asymmetry, FreqResponse, CrosstalkLevel, Relaxed, VUmode or Bypass" },
        { "not a number",       { "in.wav", "out.wav", "--set", "Drive=loud" }, 2, "--set Drive=loud: not a number; Drive takes a number from 0.00 to 10.00" },
        { "number with junk",   { "in.wav", "out.wav", "--set", "Drive=6.5x" }, 2, "not a number" },
        { "above the range",    { "in.wav", "out.wav", "--set", "Drive=10.5" }, 2, "--set Drive=10.5 is out of range" },
        { "below the range",    { "in.wav", "out.wav", "--set", "Trim=-30 dB" }, 2, "--set Trim=-30 dB is out of range: Trim takes a number from -20.0 dB to 20.0 dB" },
        { "unit on a dial",     { "in.wav", "out.wav", "--set", "Drive=3dB" }, 2, "Drive has no unit" },
        { "unknown choice",     { "in.wav", "out.wav", "--set", "VUmode=Peak" }, 2, "VUmode takes Input, Output or RMS Difference Out-In (or 0 to 2)" },
        { "choice index",       { "in.wav", "out.wav", "--set", "VUmode=3" }, 2, "VUmode takes" },
        { "switch",             { "in.wav", "out.wav", "--set", "Relaxed=maybe" }, 2, "Relaxed takes on or off" },
        { "block size",         { "in.wav", "out.wav", "--block", "0" }, 2, "--block takes a whole number of samples from 1 to 65536" },
        { "bit depth",          { "in.wav", "out.wav", "--bits", "12" }, 2, "--bits takes 16, 24 or 32f" },
        { "output type",        { "in.wav", "out.mp3" }, 2, "out.mp3: can't write \".mp3\" files" },
        { "depth of the type",  { "in.wav", "out.flac", "--bits", "32f" }, 2, "FLAC files hold 16 or 24 bits, not 32f" },
        { "output is input",    { "in.wav", "in.wav", "--force" }, 2, "in.wav is the input file" },
        { "input by a detour",  { "in.wav", "sub/../in.wav", "--force" }, 2, "is the input file" },
        { "input by a link",    { "in.wav", "linked.wav", "--force" }, 2, "linked.wav is the input file" },
        { "output exists",      { "in.wav", "exists.wav" }, 2, "exists.wav already exists (use --force to replace it)" },
        { "output is a folder", { "in.wav", "sub", "--force" }, 2, "sub is a folder" },
        { "names collide",      { "--out-dir", "sub", "in.wav", "sub/../in.wav" }, 2, "two inputs are called in.wav" },
        { "state exists",       { "in.wav", "out.wav", "--save-state", "good.state" }, 2, "good.state already exists" },
        { "stdin in a batch",   { "--out-dir", "sub", "in.wav", "-" }, 2, "- (standard input) has no name to keep in sub" },
        { "format of a file",   { "in.wav", "out.wav", "--format", "flac" }, 2, "--format is for writing to standard output" },
        { "unknown format",     { "in.wav", "-", "--format", "mp3" }, 2, "--format takes wav, aiff, flac or ogg" },
        { "no jobs",            { "--out-dir", "sub", "in.wav", "--jobs", "0" }, 2, "--jobs takes a number of files at once from 1 to 256" },

        // Files that cannot be read, used or written: exit status 1.
        { "missing input",      { "gone.wav", "out.wav" }, 1, "gone.wav does not exist" },
        { "input is a folder",  { "sub", "out.wav" }, 1, "sub is a folder" },
        { "empty input",        { "empty.wav", "out.wav" }, 1, "empty.wav is empty" },
        { "no samples",         { "silent.wav", "out.wav" }, 1, "silent.wav holds no audio" },
        { "not audio",          { "text.wav", "out.wav" }, 1, "text.wav is not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { "six channels",       { "six.wav", "out.wav" }, 1, "six.wav has 6 channels; Orbel takes mono or stereo files" },
        { "no such folder",     { "in.wav", "nowhere/out.wav" }, 1, "the folder" },
        { "folder is a file",   { "in.wav", "blocker/out.wav" }, 1, "is not a folder" },
        { "unwritable folder",  { "in.wav", "/proc/orbel-render-test.wav" }, 1, "can't write /proc/orbel-render-test.wav" },
        { "full disk",          { "in.wav", "out.wav" }, 1, "can't write out.wav: File too large", 4096 },
        { "full disk, FLAC",    { "in.wav", "out.flac" }, 1, "can't write out.flac", 4096 },
        { "full disk, state",   { "--set", "Drive=5", "--save-state", "new.state" }, 1, "can't write new.state", 64 },
        { "missing state",      { "in.wav", "out.wav", "--state", "gone.state" }, 1, "gone.state does not exist" },
        { "foreign state",      { "in.wav", "out.wav", "--state", "junk.state" }, 1, "junk.state is not an Orbel state" },
        { "state cut short",    { "in.wav", "out.wav", "--state", "cut.state" }, 1, "cut.state is not an Orbel state, or it is damaged" },
        { "state on a device",  { "in.wav", "out.wav", "--state", "/dev/zero" }, 1, "/dev/zero is not a regular file" },
        { "state on a pipe",    { "in.wav", "out.wav", "--state", "fifo" }, 1, "fifo is not a regular file" },
        { "huge state",         { "in.wav", "out.wav", "--state", "huge.state" }, 1, "huge.state is 3221225472 bytes; an Orbel state is a few hundred" },
        { "input is a pipe",    { "fifo", "out.wav" }, 1, "fifo is not a regular file (a pipe or a device?); to read audio from a pipe, give -" },

        // Damaged audio: refused, never read for ever, never padded with made-up silence.
        { "depth beyond reason", { "depth.aif", "out.wav" }, 1, "depth.aif is damaged: its header gives 27160-bit samples, which no AIFF file holds" },
        { "markers beyond the list", { "markers.aif", "out.wav" }, 1, "markers.aif is damaged: its \"MARK\" chunk counts more entries than it holds" },
        { "rate beyond reason", { "rate.wav", "out.wav" }, 1, "rate.wav gives its sample rate as 2147483647 Hz; Orbel renders files of 8000 to 768000 Hz" },
        { "length beyond the file", { "long.wav", "out.wav" }, 1,
          "long.wav is cut short: its header claims 1073741820 samples (22369.621 s) but only 12000 (0.250 s) are there" },
        { "64-bit length beyond", { "huge.rf64", "out.wav" }, 1, "huge.rf64 is cut short: its header claims 1152921504606846976 samples" },
        { "cut-short WAV",      { "cut.wav", "out.wav" }, 1, "cut.wav is cut short: its header claims 12000 samples (0.250 s) but only 3000 (0.062 s) are there" },
        { "audio before the start", { "before.aif", "out.wav" }, 1, "before.aif is cut short: its header claims 12000 samples (0.250 s) but only 0 (0.000 s) are there" },
        { "cut-short AIFF",     { "cut.aif", "out.wav" }, 1, "cut.aif is cut short: its header claims 12000 samples (0.250 s) but only " },
        { "cut-short FLAC",     { "cut.flac", "out.wav" }, 1, "cut.flac is cut short: its header claims 12000 samples (0.250 s) but only " },
        { "header only",        { "header.wav", "out.wav" }, 1, "header.wav is cut short: its header claims 12000 samples (0.250 s) but only 0 (0.000 s)" },

        // What is written only after a render succeeds: nothing, when it fails.
        { "state waits for a render", { "text.wav", "out.wav", "--save-state", "new.state" }, 1, "text.wav is not a WAV" },
        { "folder waits for a file",  { "--out-dir", "new", "cut.wav" }, 1, "cut.wav is cut short" },
    };

    // in.wav is the input of most rows, including those that name it as the output with --force;
    // its bytes and modification time are taken once, so every row can check it was left alone.
    const auto input = file ("in.wav");
    juce::MemoryBlock inputBytes;
    ASSERT_TRUE (input.loadFileAsData (inputBytes));
    const auto inputModified = input.getLastModificationTime();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Equal listings before and after mean a failed run left no output, state, folder or
        // temporary file.
        const auto before = listing();

        // Long enough for any of them, short enough that a hang fails instead of stalling.
        const auto result = run (c.arguments, { c.fileSizeLimit, {}, false, false, 30.0 });

        EXPECT_FALSE (result.timedOut);
        EXPECT_EQ (result.exitStatus, c.exitStatus);
        EXPECT_TRUE (result.err.startsWith ("orbel-render: ")) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        // indexOfChar gives -1 when there is no newline, which equals length() - 1 only for empty
        // text, and the startsWith check above already fails that case.
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "more than one line:\n" << result.err;
        EXPECT_TRUE (result.out.isEmpty()) << result.out;
        EXPECT_EQ (listing(), before);

        juce::MemoryBlock bytesAfter;
        ASSERT_TRUE (input.loadFileAsData (bytesAfter));
        EXPECT_TRUE (bytesAfter == inputBytes);
        // The modification time is compared too, since a rewrite with identical bytes would pass
        // the byte check.
        EXPECT_EQ (input.getLastModificationTime(), inputModified);
    }
}

TEST_F (RenderErrors, ABadFileAmongManyFailsAloneAndTheRestAreRendered)
{
    // exists.wav exists only in the fixture's folder, not in rendered, so it renders there;
    // text.wav is the only input that fails.
    const auto result = run ({ "--out-dir", "rendered", "in.wav", "text.wav", "exists.wav", "--quiet" });

    EXPECT_EQ (result.exitStatus, 1);
    // Compared whole: text.wav's one line is all there is on standard error.
    EXPECT_EQ (result.err, "orbel-render: text.wav is not a WAV, AIFF, FLAC or Ogg Vorbis file, or it is damaged\n");
    EXPECT_TRUE (file ("rendered/in.wav").existsAsFile());
    EXPECT_TRUE (file ("rendered/exists.wav").existsAsFile());
    EXPECT_EQ (listing().count ("rendered/text.wav"), 0u);
    // Exactly two files in rendered, one for each good input.
    EXPECT_EQ (file ("rendered").getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST_F (RenderErrors, ForceReplacesOnlyWhatTheUserCouldDeleteThemselves)
{
    // chown and running the program as another user both need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";

    constexpr uid_t someoneElse = 65534;    // nobody
    const auto own = [] (const juce::File& f, uid_t user, mode_t mode)
    {
        return ::chown (f.getFullPathName().toRawUTF8(), user, user) == 0 && ::chmod (f.getFullPathName().toRawUTF8(), mode) == 0;
    };

    // A shared folder with the sticky bit, like /tmp, holding root's file; a folder of the user's
    // own, holding a write-protected file and a plain one.
    ASSERT_TRUE (file ("shared").createDirectory());
    // The shared folder belongs to root with mode 01777; its sticky bit lets only a file's owner,
    // the folder's owner or root delete a file in it, so theirs.wav, created by root, is not
    // someoneElse's to delete.
    ASSERT_TRUE (own (file ("shared"), 0, 01777));
    ASSERT_TRUE (file ("shared/theirs.wav").replaceWithText ("root's"));
    ASSERT_TRUE (file ("mine").createDirectory());
    // mine belongs to someoneElse, so that user may delete anything in it; protected.wav is theirs
    // but read-only at 0444, and plain.wav is theirs at 0644.
    ASSERT_TRUE (own (file ("mine"), someoneElse, 0755));
    ASSERT_TRUE (file ("mine/protected.wav").replaceWithText ("kept"));
    ASSERT_TRUE (own (file ("mine/protected.wav"), someoneElse, 0444));
    ASSERT_TRUE (file ("mine/plain.wav").replaceWithText ("replaced"));
    ASSERT_TRUE (own (file ("mine/plain.wav"), someoneElse, 0644));
    ASSERT_TRUE (own (captures, someoneElse, 0755));

    struct Case
    {
        const char* output;
        int exitStatus;
        const char* contentAfter;       // what the file holds afterwards
    };

    // Two refusals with status 2, whose files must keep their text, and one replacement that must
    // become audio; contentAfter is null for that one.
    const Case cases[] = {
        { "shared/theirs.wav", 2, "root's" },
        { "mine/protected.wav", 2, "kept" },
        { "mine/plain.wav", 0, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        RunSettings settings;
        // The run gets someoneElse's id as its userId setting, so --force is judged by what that
        // user could delete.
        settings.userId = someoneElse;

        const auto result = run ({ "in.wav", c.output, "--force", "--quiet" }, settings);
        EXPECT_EQ (result.exitStatus, c.exitStatus) << result.err;

        if (c.contentAfter != nullptr)
        {
            EXPECT_EQ (result.err, "orbel-render: " + juce::String (c.output)
                                       + " is write-protected or not yours to delete; --force replaces only files you could delete\n");
            EXPECT_EQ (file (c.output).loadFileAsString(), c.contentAfter);
        }
        else
        {
            // Two channels, as in.wav has, so the file now holds a render.
            EXPECT_EQ (readAudio (file (c.output)).samples.size(), 2u);
        }
    }
}

TEST_F (RenderErrors, AnInterruptedRenderLeavesNoFileBehind)
{
    // Long enough to be caught in the middle: a minute of audio, one sample per block.
    writeAudio (file ("long.wav"), testSignal (2, 48000 * 60, 48000.0), 48000.0, 16);
    // A second input for the batch row, so each of its two jobs has a file.
    ASSERT_TRUE (file ("long.wav").copyFileTo (file ("long2.wav")));
    // The child's standard error goes to this file, which is read after it exits.
    const auto errPath = captures.getChildFile ("err").getFullPathName().toStdString();

    struct Case
    {
        const char* name;
        int signalNumber;
        std::vector<std::string> arguments;
        std::vector<juce::String> unfinished;   // the temporary files to wait for
        const char* folderLeft;                 // a batch's folder stays, empty
    };

    const Case cases[] = {
        { "Ctrl-C", SIGINT, { "long.wav", "out.wav", "--block", "1" }, { ".out.wav." }, nullptr },
        { "kill", SIGTERM, { "long.wav", "out.wav", "--block", "1" }, { ".out.wav." }, nullptr },
        // Only the main process of a batch is killed; its workers must go, and their files too.
        { "kill, batch", SIGTERM, { "--out-dir", "batch", "--jobs", "2", "--block", "1", "long.wav", "long2.wav" },
          { "batch/.long.wav.", "batch/.long2.wav." }, "batch" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Taken before the run; the batch row adds its output folder, which the interrupted batch
        // creates and must leave empty.
        auto expected = listing();

        if (c.folderLeft != nullptr)
            expected.insert (c.folderLeft);

        // The program is forked and executed here, so its process id is at hand for kill;
        // ORBEL_RENDER_PROGRAM is its path and argv[0].
        std::vector<std::string> strings { ORBEL_RENDER_PROGRAM };
        strings.insert (strings.end(), c.arguments.begin(), c.arguments.end());
        // argv points into strings, which must stay alive until execv, and ends with the nullptr
        // that execv requires.
        std::vector<char*> argv;

        for (auto& text : strings)
            argv.push_back (text.data());

        argv.push_back (nullptr);

        const auto pid = ::fork();

        if (pid == 0)
        {
            // In the child: work in the fixture's folder, so relative names and temporary files
            // land where listing looks; 125 if that fails and 127 if execv returns.
            if (::chdir (folder.getFullPathName().toRawUTF8()) != 0)
                ::_exit (125);

            // Standard output is thrown away; standard error goes to the err file, which O_TRUNC
            // empties for each row.
            const auto devNull = ::open ("/dev/null", O_WRONLY);
            const auto errFd = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (errFd, STDERR_FILENO);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }

        ASSERT_GT (pid, 0);

        // Wait for every temporary file to appear, then interrupt.
        auto started = false;

        // At most 2000 polls 5 ms apart, about 10 s; started stays true only when every prefix in
        // unfinished begins some name in the listing, which means each temporary output exists and
        // the render is under way.
        for (int attempt = 0; attempt < 2000 && ! started; ++attempt)
        {
            juce::Thread::sleep (5);
            const auto names = listing();
            started = true;

            for (const auto& prefix : c.unfinished)
                started = started && std::any_of (names.begin(), names.end(), [&] (const juce::String& name) { return name.startsWith (prefix); });
        }

        ASSERT_TRUE (started);
        ::kill (pid, c.signalNumber);

        int status = 0;
        // waitpid blocks until the child ends; WIFEXITED requires that the program caught the
        // signal and exited by itself rather than being killed by it.
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
        ASSERT_TRUE (WIFEXITED (status));
        // 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM.
        EXPECT_EQ (WEXITSTATUS (status), 128 + c.signalNumber);
        EXPECT_EQ (captures.getChildFile ("err").loadFileAsString(), "orbel-render: interrupted; no output file was left behind\n");
        // Nothing beyond the expected folder is left, so neither the main process nor any worker
        // left a temporary file.
        EXPECT_EQ (listing(), expected);
    }
}
