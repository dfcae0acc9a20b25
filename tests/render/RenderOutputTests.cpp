/*
 * Runs the built orbel-render on audio files written into the fixture's folder and checks what it
 * writes against expectations computed here. Most checks process the same samples in-process with
 * Processor, seeded and blocked as orbel-render does, and demand bit-identical output. Bypass runs
 * give the input back and isolate format, depth and latency handling. The rest cover saved state,
 * the parameter listing, the demo signal and rendering several files in one run. Settings travel
 * two ways: as "Name=text" strings for --set and as plain values applied directly, and each pair
 * of lists must describe the same settings.
 */
#include "RenderFixture.h"

#include "tools/render/Renderer.h"

#include "plugin/Processor.h"

namespace
{
    // A parameter ID with a value in that parameter's plain, unnormalised range, the in-process
    // counterpart of a "Name=text" --set argument.
    struct PlainSetting
    {
        const char* id;
        float value;
    };


    // Walks the processor's parameters in host order and returns the first whose paramID matches;
    // an unknown ID throws, so a misspelt ID ends the test instead of silently setting nothing.
    juce::RangedAudioParameter& parameter (Processor& processor, const char* id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == id)
                return *ranged;

        throw std::runtime_error (std::string ("no parameter ") + id);
    }

    // Settings apply in the order given, so a repeated ID ends with its last value.
    void setPlain (Processor& processor, const std::vector<PlainSetting>& settings)
    {
        for (const auto& setting : settings)
        {
            auto& p = parameter (processor, setting.id);
            // The parameter's own conversion maps the plain value to 0..1, so any range skew or
            // snapping is the parameter's, the same as the text form passes through.
            p.setValueNotifyingHost (p.convertTo0to1 (setting.value));
        }
    }

    // The processor run the way a host runs it, with the host's own latency compensation: the
    // input followed by the latency's worth of silence, the first samples of the output dropped.
    template <typename Sample>
    std::vector<std::vector<float>> processDirectly (const std::vector<std::vector<float>>& input, double sampleRate,
                                                     int blockSize, const std::vector<PlainSetting>& settings)
    {
        // The input must have at least one channel; one channel gives a mono layout and any other
        // count stereo.
        const auto numChannels = (int) input.size();
        const auto length = (int) input[0].size();

        Processor processor;
        const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        EXPECT_TRUE (processor.setBusesLayout ({ { layout }, { layout } }));
        // Double precision only when Sample is double, matching a run given --double.
        processor.setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                                         : juce::AudioProcessor::singlePrecision);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        setPlain (processor, settings);

        // Noise and drift from where orbel-render starts them, so the two agree to the last bit.
        processor.seedRandomSources (Renderer::noiseSeed, Renderer::driftSeed);

        // Read after prepareToPlay and the settings, so it is the latency of this exact
        // configuration.
        const auto latency = processor.getLatencySamples();
        std::vector<std::vector<float>> output ((size_t) numChannels);
        juce::MidiBuffer midi;

        // Runs length + latency samples. With length 10, latency 3 and blockSize 4, blocks start
        // at 0, 4, 8 and 12 with n = 4, 4, 4 and 1: 13 samples go in, the first 3 out are dropped,
        // and 10 remain, the input's length.
        for (int start = 0; start < length + latency; start += blockSize)
        {
            const auto n = std::min (blockSize, length + latency - start);
            // A fresh buffer of exactly n samples, so the final block reaches the processor
            // shorter than blockSize.
            juce::AudioBuffer<Sample> buffer (numChannels, n);

            // Past the input's end the buffer is filled with zeros, the silence that flushes the
            // delayed tail out.
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (channel, i, start + i < length ? (Sample) input[(size_t) channel][(size_t) (start + i)] : Sample (0));

            processor.processBlock (buffer, midi);

            // Samples before the latency are dropped by their position in the whole stream, not
            // per block, so the cut works across block edges.
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < n; ++i)
                    if (start + i >= latency)
                        output[(size_t) channel].push_back ((float) buffer.getSample (channel, i));
        }

        return output;
    }

    // The columns of a --list-params line: ID, accepted values, default, value.
    juce::StringArray columns (juce::String line)
    {
        // Splits on runs of two or more spaces, so a single space stays inside a column: "a  b c
        // d" gives "a", "b c" and "d", which keeps values such as "-3.0 dB" whole.
        juce::StringArray result;

        for (line = line.trim(); line.isNotEmpty(); )
        {
            const auto gap = line.indexOf ("  ");
            result.add (gap < 0 ? line : line.substring (0, gap));
            // substring from the gap keeps the whole run of spaces, and trimStart then drops all
            // of it before the next column.
            line = gap < 0 ? juce::String() : line.substring (gap).trimStart();
        }

        return result;
    }

    // Appends a "--set" and its setting for each entry after the given arguments; the vector is
    // taken by value, so the caller's is left unchanged.
    std::vector<juce::String> withSettings (std::vector<juce::String> arguments, const std::vector<juce::String>& settings)
    {
        for (const auto& setting : settings)
        {
            arguments.push_back ("--set");
            arguments.push_back (setting);
        }

        return arguments;
    }

    // Units and signs are written in several styles so the text parsing is exercised too.
    const std::vector<juce::String> drivenText { "Drive=6.5", "Trim=-3dB", "Output=+2 dB", "Asymmetry=8", "FreqResponse=4", "CrosstalkLevel=-70" };
    // Must stay in step with drivenText, entry for entry: the same settings as plain values.
    const std::vector<PlainSetting> drivenPlain { { "Drive", 6.5f }, { "Trim", -3.0f }, { "Output", 2.0f }, { "Asymmetry", 8.0f },
                                                  { "FreqResponse", 4.0f }, { "CrosstalkLevel", -70.0f } };
}

class RenderOutput : public RenderFixture
{
protected:
    // An ASSERT here leaves only this helper, and stops at the first mismatch, so a bad render
    // reports one sample rather than thousands. A tolerance of 0 demands exact equality.
    void expectNear (const Signal& actual, const Signal& expected, float tolerance)
    {
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t channel = 0; channel < actual.size(); ++channel)
        {
            ASSERT_EQ (actual[channel].size(), expected[channel].size()) << "channel " << channel;

            for (size_t i = 0; i < actual[channel].size(); ++i)
                ASSERT_NEAR (actual[channel][i], expected[channel][i], tolerance) << "channel " << channel << " sample " << i;
        }
    }
};

TEST_F (RenderOutput, EqualsTheProcessorRunDirectlyOnTheSameSamples)
{
    struct Case
    {
        const char* name;
        int numChannels;
        double sampleRate;
        int blockSize;
        bool doublePrecision;
        std::vector<juce::String> settingsText;
        std::vector<PlainSetting> settings;
    };

    // Mono and stereo, three rates, block sizes that are not powers of two down to a single
    // sample, and both precisions.
    const Case cases[] = {
        { "stereo, 48 kHz, defaults",            2, 48000.0, 512,  false, {}, {} },
        { "stereo, 44.1 kHz, driven",            2, 44100.0, 256,  false, drivenText, drivenPlain },
        { "mono, 96 kHz, relaxed, double",       1, 96000.0, 1000, true,
          { "Relaxed=on", "Drive=9", "FreqResponse=-6", "VUmode=RMS Difference Out-In" },
          { { "Relaxed", 1.0f }, { "Drive", 9.0f }, { "FreqResponse", -6.0f }, { "VUmode", 2.0f } } },
        { "stereo, 96 kHz, driven, double",      2, 96000.0, 64,   true,  drivenText, drivenPlain },
        { "mono, 44.1 kHz, one-sample blocks",   1, 44100.0, 1,    false, { "Drive=3", "Trim=+4" }, { { "Drive", 3.0f }, { "Trim", 4.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 0.3 s plus 17 samples so the length divides by no block size: at 48 kHz that is 14417,
        // leaving 81 samples in a last 512 block.
        const auto input = testSignal (c.numChannels, (int) (c.sampleRate * 0.3) + 17, c.sampleRate);
        // Written as float so both sides start from the same unrounded samples.
        writeAudio (file ("in.wav"), input, c.sampleRate, 32);

        // Float output avoids rounding to an integer depth, which is what lets the comparison
        // below use a tolerance of 0.
        auto arguments = withSettings ({ "in.wav", "out.wav", "--force", "--bits", "32f", "--block", juce::String (c.blockSize) }, c.settingsText);

        if (c.doublePrecision)
            arguments.push_back ("--double");

        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        EXPECT_TRUE (result.err.isEmpty()) << "standard error is no terminal, so no progress bar: " << result.err;
        EXPECT_TRUE (result.out.startsWith ("in.wav -> out.wav\n")) << result.out;

        const auto output = readAudio (file ("out.wav"));
        EXPECT_EQ (output.sampleRate, c.sampleRate);
        EXPECT_TRUE (output.isFloat);

        // Computed with the case's block size and precision, as orbel-render was told to use.
        const auto expected = c.doublePrecision ? processDirectly<double> (input, c.sampleRate, c.blockSize, c.settings)
                                                : processDirectly<float> (input, c.sampleRate, c.blockSize, c.settings);
        expectNear (output.samples, expected, 0.0f);
    }
}

TEST_F (RenderOutput, BypassedOutputIsTheInputSampleForSampleUnlessTheLatencyIsKept)
{
    struct Case
    {
        const char* name;
        int numChannels;
        bool keepLatency;
    };

    const Case cases[] = {
        { "stereo", 2, false },
        { "mono", 1, false },
        { "stereo, latency kept", 2, true },
        { "mono, latency kept", 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeAudio (file ("in.wav"), testSignal (c.numChannels, 5000, 48000.0), 48000.0, 16);
        // Read back so the expected samples are the 16-bit quantised ones orbel-render actually
        // read.
        const auto input = readAudio (file ("in.wav"));

        // Block sizes that do not divide the length, so the compensation crosses block edges.
        std::vector<juce::String> arguments { "in.wav", "out.wav", "--force", "--set", "Bypass=on", "--block", "333" };

        if (c.keepLatency)
            arguments.push_back ("--keep-latency");

        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;

        const auto output = readAudio (file ("out.wav"));
        // No --bits, so the output takes the input's depth.
        EXPECT_EQ (output.bits, 16);
        EXPECT_FALSE (output.isFloat);

        auto expected = input.samples;

        // With --keep-latency the output is the input delayed by the processor's latency: that
        // many zeros first, and the file longer by as much.
        if (c.keepLatency)
            for (auto& channel : expected)
                channel.insert (channel.begin(), (size_t) Processor::latencySamples, 0.0f);

        expectNear (output.samples, expected, 0.0f);
    }
}

TEST_F (RenderOutput, WritesTheFormatOfTheExtensionAtTheInputsDepthOrTheOneAskedFor)
{
    struct Case
    {
        const char* name;
        // 8, 16 and 24 write integer samples.
        int inputBits;          // 32: float
        const char* input;
        const char* output;
        std::vector<juce::String> options;
        const char* formatName;
        int bits;
        bool isFloat;
        // Half a step of the output's depth: 0.5 / 32768 for 16 bits, 0.5 / 8388608 for 24.
        float tolerance;        // the rounding to the output's depth
    };

    // A float input going to FLAC or AIFF and no --bits gives 24 bits, and 8-bit WAV input gives
    // 16-bit output.
    const Case cases[] = {
        { "24-bit WAV to FLAC",       24, "in.wav",  "out.flac", {},                 "FLAC file", 24, false, 0.0f },
        { "24-bit WAV to 16-bit AIFF", 24, "in.wav", "out.aiff", { "--bits", "16" }, "AIFF file", 16, false, 0.5f / 32768.0f },
        { "16-bit WAV to float WAV",  16, "in.wav",  "out.wav",  { "--bits", "32f" }, "WAV file", 32, true,  0.0f },
        { "float WAV to FLAC",        32, "in.wav",  "out.flac", {},                 "FLAC file", 24, false, 0.5f / 8388608.0f },
        { "float WAV to AIFF",        32, "in.wav",  "out.aif",  {},                 "AIFF file", 24, false, 0.5f / 8388608.0f },
        { "8-bit WAV to WAV",          8, "in.wav",  "out.wav",  {},                 "WAV file", 16, false, 0.0f },
        { "16-bit FLAC to WAV",       16, "in.flac", "out.wav",  {},                 "WAV file", 16, false, 0.0f },
        { "16-bit AIFF to 24-bit WAV", 16, "in.aiff", "out.wav", { "--bits", "24" }, "WAV file", 24, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file (c.input).deleteFile();
        // Removed so the file read below can only have come from this case's run.
        file (c.output).deleteFile();
        writeAudio (file (c.input), testSignal (2, 4800, 44100.0), 44100.0, c.inputBits);
        const auto input = readAudio (file (c.input));

        std::vector<juce::String> arguments { c.input, c.output, "--set", "Bypass=on" };
        arguments.insert (arguments.end(), c.options.begin(), c.options.end());
        const auto result = run (arguments);
        ASSERT_EQ (result.exitStatus, 0) << result.err;

        const auto output = readAudio (file (c.output));
        EXPECT_EQ (output.formatName, c.formatName);
        EXPECT_EQ (output.bits, c.bits);
        EXPECT_EQ (output.isFloat, c.isFloat);
        EXPECT_EQ (output.sampleRate, 44100.0);
        expectNear (output.samples, input.samples, c.tolerance);
    }
}

TEST_F (RenderOutput, OggVorbisKeepsLengthRateAndChannelsAndSoundsTheSame)
{
    const auto input = testSignal (1, 44100, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 24);

    const auto result = run ({ "in.wav", "out.ogg", "--set", "Bypass=on" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto output = readAudio (file ("out.ogg"));
    EXPECT_EQ (output.formatName, "Ogg-Vorbis file");
    EXPECT_EQ (output.sampleRate, 44100.0);
    ASSERT_EQ (output.samples.size(), 1u);
    // The length must match exactly, not just to within encoder padding.
    ASSERT_EQ (output.samples[0].size(), input[0].size());

    // Lossy, so compare the error's level with the signal's: well below it.
    double error = 0.0, signal = 0.0;

    for (size_t i = 0; i < input[0].size(); ++i)
    {
        error += std::pow (output.samples[0][i] - input[0][i], 2.0);
        signal += std::pow (input[0][i], 2.0);
    }

    // The error's energy must be more than 30 dB below the signal's, that is under a thousandth of
    // it.
    EXPECT_LT (10.0 * std::log10 (error / signal), -30.0);
}

TEST_F (RenderOutput, SavedStateIsTheProcessorsOwnAndReproducesTheRender)
{
    writeAudio (file ("in.wav"), testSignal (2, 9600, 48000.0), 48000.0, 32);

    const auto first = run ({ "in.wav", "first.wav", "--bits", "32f", "--set", "Drive=6.5", "--set", "Relaxed=on",
                              "--set", "VUmode=2", "--set", "Trim=-3dB", "--save-state", "settings.state" });
    ASSERT_EQ (first.exitStatus, 0) << first.err;

    Processor processor;
    setPlain (processor, { { "Drive", 6.5f }, { "Relaxed", 1.0f }, { "VUmode", 2.0f }, { "Trim", -3.0f } });
    juce::MemoryBlock expectedState, savedState;
    processor.getStateInformation (expectedState);
    ASSERT_TRUE (file ("settings.state").loadFileAsData (savedState));
    // Byte for byte the state a fresh Processor gives with the same plain settings, so the file is
    // nothing but the processor's own state.
    EXPECT_TRUE (savedState == expectedState) << savedState.toString();

    // Only --state this time; an exact match to the first render shows the file carries every
    // setting that affects the sound.
    const auto second = run ({ "in.wav", "second.wav", "--bits", "32f", "--state", "settings.state" });
    ASSERT_EQ (second.exitStatus, 0) << second.err;
    expectNear (readAudio (file ("second.wav")).samples, readAudio (file ("first.wav")).samples, 0.0f);

    // --set goes on top of the state.
    const auto listed = run ({ "--state", "settings.state", "--set", "Drive=2", "--list-params" });
    ASSERT_EQ (listed.exitStatus, 0) << listed.err;
    juce::StringArray lines;
    lines.addLines (listed.out);

    // Column 3 is the current value; an ID that is not listed gives an empty string, which fails
    // the checks below.
    const auto valueOf = [&lines] (const juce::String& id)
    {
        for (const auto& line : lines)
            if (columns (line)[0] == id)
                return columns (line)[3];

        return juce::String();
    };

    // Drive shows the --set value while the other three keep what the state set.
    EXPECT_EQ (valueOf ("Drive"), "2.00");
    EXPECT_EQ (valueOf ("Trim"), "-3.0 dB");
    EXPECT_EQ (valueOf ("Relaxed"), "On");
    EXPECT_EQ (valueOf ("VUmode"), "RMS Difference Out-In");
}

TEST_F (RenderOutput, ListsTheNineParametersInHostOrderWithTheirDefaults)
{
    const auto result = run ({ "--list-params" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    juce::StringArray lines;
    // Trailing whitespace trimmed first, so only printed rows count: a header and nine parameters.
    lines.addLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), 10) << result.out;

    Processor processor;

    // With no --set or --state the current value is the default, so a fresh processor's text must
    // appear in both the default and value columns; lines[i + 1] skips the header.
    for (int i = 0; i < 9; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        const auto defaultText = p->getCurrentValueAsText();
        const auto row = columns (lines[i + 1]);
        ASSERT_EQ (row.size(), 4) << lines[i + 1];
        EXPECT_EQ (row[0], p->paramID);
        EXPECT_EQ (row[2], defaultText);
        EXPECT_EQ (row[3], defaultText);
    }
}

TEST_F (RenderOutput, DemoRendersAStereoSignalWithoutAnyInputFile)
{
    const auto result = run ({ "--demo", "demo.wav" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (result.out.startsWith ("demo signal -> demo.wav\n")) << result.out;

    const auto demo = readAudio (file ("demo.wav"));
    EXPECT_EQ (demo.sampleRate, 48000.0);
    EXPECT_EQ (demo.bits, 24);
    ASSERT_EQ (demo.samples.size(), 2u);
    // Eight seconds at 48 kHz.
    EXPECT_EQ (demo.samples[0].size(), 8u * 48000u);

    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (const auto& channel : demo.samples)
        for (auto x : channel)
        {
            peak = std::max (peak, std::abs (x));
            sumOfSquares += (double) x * x;
        }

    // Loud enough to hear the processing, with the peak below full scale.
    EXPECT_GT (peak, 0.25f);
    EXPECT_LT (peak, 1.0f);
    // RMS over both channels: 2 × 8 × 48000 samples in all.
    EXPECT_GT (std::sqrt (sumOfSquares / (2.0 * 8 * 48000)), 0.05);
}

TEST_F (RenderOutput, EachFileRendersTheSameWhateverWasRenderedBeforeIt)
{
    // The same audio under two names, rendered in one run: the second must not carry on from
    // where the first left the processor's random drift.
    const auto input = testSignal (2, 24000, 48000.0);
    writeAudio (file ("a.wav"), input, 48000.0, 32);
    writeAudio (file ("b.wav"), input, 48000.0, 32);

    // --out-dir places each output under out/ with its input's name.
    const auto result = run ({ "--out-dir", "out", "a.wav", "b.wav", "--set", "Drive=8", "--set", "Trim=12" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    // Identical inputs with identical settings must give bit-identical outputs, whatever order
    // they are rendered in.
    expectNear (readAudio (file ("out/b.wav")).samples, readAudio (file ("out/a.wav")).samples, 0.0f);
}
