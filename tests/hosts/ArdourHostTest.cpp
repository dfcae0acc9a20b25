#include "plugin/Processor.h"

#include "RenderedFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

// Ardour 7, a real DAW, runs a scripted session headless on its Dummy audio backend
// (ardour-session.lua): it loads the built VST3 or LV2 from a private plug-in folder onto a
// stereo track whose region is a bounce of Ardour's own noise generator, shows the plug-in's
// controls, bounces the track with processing, with the plug-in's Bypass parameter on and with
// its own bypass switch, saves the session and, in a second run, reopens it and bounces again.
// Everything Ardour writes goes to a temporary home folder, never the user's.

namespace
{
    enum class Format { lv2, vst3 };

    constexpr double sessionRate = 48000.0;
    constexpr int bounceLength = 48000;

    // The settings, as plain values; Ardour's VST3 controls take them normalised. Trim -20 dB
    // keeps the slow level drift, whose random state depends on how much audio ran before, out
    // of the sample-by-sample comparison with orbel-render.
    const std::vector<std::pair<juce::String, float>> settings {
        { "Trim", -20.0f }, { "Drive", 6.5f }, { "Output", 2.0f }, { "Asymmetry", 8.0f },
        { "FreqResponse", 4.0f }, { "CrosstalkLevel", -70.0f }, { "VUmode", 2.0f },
    };

    // orbel-render starts from a fresh processor, whose start (the dry-to-wet fade, and filter
    // and level states rising from zero) has settled below the output noise after this many
    // samples (measured: 4e-5 at 2048, 2e-6 from 8192 on); Ardour's instance ran long before.
    constexpr int settledStart = 8192;

    // Both draw their output noise independently, each below 1e-5.
    constexpr float renderTolerance = 2.0e-5f;

    // The switch takes effect with the block; the first block of a bounce may still hold what
    // the delay line held before.
    constexpr int switchBlock = 1024;

    struct Control
    {
        juce::String name;
        double lower = 0.0, upper = 0.0, value = 0.0;
    };

    // How a host presents a control: a switch, whole steps, a menu of choices.
    struct Kind
    {
        juce::String name;
        bool toggled = false, integer = false, enumeration = false;

        bool operator== (const Kind& other) const
        {
            return name == other.name && toggled == other.toggled && integer == other.integer && enumeration == other.enumeration;
        }
    };

    std::ostream& operator<< (std::ostream& stream, const Kind& kind)
    {
        return stream << kind.name << (kind.toggled ? " toggled" : "") << (kind.integer ? " integer" : "")
                      << (kind.enumeration ? " enumeration" : "");
    }

    struct SessionRun
    {
        int exitCode = -1;
        juce::String output;
        int latency = -1;
        std::map<juce::String, std::vector<Control>> controls;     // by phase: insert, set, reopen
        std::vector<Kind> kinds;
        std::map<juce::String, renderedFiles::Signal> bounces;      // by case
    };

    // A temporary home per format, removed when the program ends.
    juce::File makeHome()
    {
        struct Homes
        {
            ~Homes()
            {
                for (const auto& folder : folders)
                    folder.deleteRecursively();
            }

            std::vector<juce::File> folders;
        };

        static Homes homes;
        auto home = juce::File::createTempFile ("orbel-ardour");
        home.createDirectory();
        homes.folders.push_back (home);
        return home;
    }

    // Ardour's cache, configuration and recent-session list go to the temporary home.
    void useHome (const juce::File& home)
    {
        const auto path = [&] (const char* sub) { return home.getChildFile (sub).getFullPathName(); };
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", path (".config").toRawUTF8(), 1);
        ::setenv ("XDG_CACHE_HOME", path (".cache").toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", path (".local/share").toRawUTF8(), 1);
        // Only the built bundle: Ardour adds the system folders, never the user's ~/.lv2 here.
        ::setenv ("LV2_PATH", ORBEL_ARTEFACTS "/LV2", 1);
    }

    // The parameters as Ardour should show them: an LV2 port in plain values, a VST3 parameter
    // normalised.
    std::vector<Control> expectedControls (Format format, bool atDefaults)
    {
        Processor processor;
        std::vector<Control> controls;

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            Control control { ranged->paramID, 0.0, 1.0, ranged->getDefaultValue() };

            if (! atDefaults)
                for (const auto& [id, value] : settings)
                    if (id == ranged->paramID)
                        control.value = ranged->convertTo0to1 (value);

            if (format == Format::lv2)
            {
                const auto& range = ranged->getNormalisableRange();
                control = { control.name, range.start, range.end, ranged->convertFrom0to1 ((float) control.value) };
            }

            controls.push_back (control);
        }

        // JUCE's VST3 wrapper adds its own bypass switch, which Ardour uses as the host's.
        if (format == Format::vst3)
            controls.push_back ({ "Bypass", 0.0, 1.0, 0.0 });

        return controls;
    }

    // An LV2 port says what it is: a switch is toggled, a choice an integer enumeration, a
    // range in whole steps an integer. Ardour takes a VST3's switches as toggles and nothing more.
    std::vector<Kind> expectedKinds (Format format)
    {
        Processor processor;
        std::vector<Kind> kinds;

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto isChoice = ranged->isDiscrete() && ! ranged->isBoolean();
            const auto interval = ranged->getNormalisableRange().interval;
            const auto wholeSteps = interval > 0.0f && interval == std::floor (interval);

            if (format == Format::lv2)
                kinds.push_back ({ ranged->paramID, ranged->isBoolean(), isChoice || (wholeSteps && ! ranged->isBoolean()), isChoice });
            else
                kinds.push_back ({ ranged->paramID, ranged->isBoolean(), false, false });
        }

        if (format == Format::vst3)
            kinds.push_back ({ "Bypass", true, false, false });

        return kinds;
    }

    juce::String settingsFor (Format format)
    {
        juce::StringArray words;
        const auto normalised = expectedControls (Format::vst3, false);

        for (const auto& [id, value] : settings)
        {
            auto hostValue = (double) value;

            if (format == Format::vst3)
                for (const auto& control : normalised)
                    if (control.name == id)
                        hostValue = control.value;

            words.add (id + "=" + juce::String (hostValue, 9));
        }

        return words.joinIntoString (" ");
    }

    renderedFiles::Signal readStereo (const juce::String& left, const juce::String& right)
    {
        auto signal = renderedFiles::readWav (juce::File (left));
        const auto second = renderedFiles::readWav (juce::File (right));

        if (signal.size() != 1 || second.size() != 1)
            return {};

        signal.push_back (second[0]);
        return signal;
    }

    void parse (SessionRun& run)
    {
        juce::StringArray lines;
        lines.addLines (run.output);

        for (const auto& line : lines)
        {
            auto words = juce::StringArray::fromTokens (line, " ", "");

            if (words[0] == "latency")
                run.latency = words[1].getIntValue();

            // "control <phase> <name...> <lower> <upper> <value>": names may hold spaces.
            if (words[0] == "control" && words.size() >= 6)
            {
                const auto n = words.size();
                const auto name = juce::StringArray (words.strings.getRawDataPointer() + 2, n - 5).joinIntoString (" ");
                run.controls[words[1]].push_back ({ name, words[n - 3].getDoubleValue(), words[n - 2].getDoubleValue(),
                                                    words[n - 1].getDoubleValue() });
            }

            if (words[0] == "kind" && words.size() >= 5)
            {
                const auto n = words.size();
                const auto name = juce::StringArray (words.strings.getRawDataPointer() + 1, n - 4).joinIntoString (" ");
                run.kinds.push_back ({ name, words[n - 3] == "1", words[n - 2] == "1", words[n - 1] == "1" });
            }

            if (words[0] == "bounce" && words.size() == 4)
                run.bounces[words[1]] = readStereo (words[2], words[3]);
        }
    }

    SessionRun runArdour (Format format, const juce::File& home, const char* mode)
    {
        const auto isLv2 = format == Format::lv2;
        ::setenv ("ORBEL_ARDOUR_MODE", mode, 1);
        ::setenv ("ORBEL_ARDOUR_FORMAT", isLv2 ? "LV2" : "VST3", 1);
        ::setenv ("ORBEL_ARDOUR_PLUGIN", isLv2 ? ORBEL_LV2_URI : "Orbel", 1);
        ::setenv ("ORBEL_ARDOUR_VST3_PATH", ORBEL_ARTEFACTS "/VST3", 1);
        ::setenv ("ORBEL_ARDOUR_SESSION", home.getChildFile ("session").getFullPathName().toRawUTF8(), 1);
        ::setenv ("ORBEL_ARDOUR_SETTINGS", settingsFor (format).toRawUTF8(), 1);
        ::setenv ("ORBEL_ARDOUR_LENGTH", juce::String (bounceLength).toRawUTF8(), 1);

        SessionRun run;
        run.exitCode = renderedFiles::runToTheEnd ({ ARDOUR_LUA_PROGRAM, ORBEL_ARDOUR_SCRIPT }, run.output);
        parse (run);
        return run;
    }

    // The plug-in's parameters as the run shows them in one phase; an LV2's host-designated
    // ports (free-wheeling, enabled) are the host's, not parameters.
    std::vector<Control> parametersShown (const SessionRun& run, const juce::String& phase)
    {
        std::vector<Control> shown;

        if (const auto it = run.controls.find (phase); it != run.controls.end())
            for (const auto& control : it->second)
                if (control.name != "Free Wheeling" && control.name != "Enabled")
                    shown.push_back (control);

        return shown;
    }

    void expectControls (const std::vector<Control>& shown, const std::vector<Control>& expected)
    {
        ASSERT_EQ (shown.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (expected[i].name.toStdString());
            EXPECT_EQ (shown[i].name, expected[i].name);
            EXPECT_NEAR (shown[i].lower, expected[i].lower, 1.0e-6);
            EXPECT_NEAR (shown[i].upper, expected[i].upper, 1.0e-6);
            EXPECT_NEAR (shown[i].value, expected[i].value, 1.0e-5 * std::max (1.0, std::abs (expected[i].value)));
        }
    }

    // The lag, within ±maxLag, at which `signal` best matches `reference` (least squared error).
    int bestLag (const std::vector<float>& signal, const std::vector<float>& reference, int from, int maxLag)
    {
        auto best = 0;
        auto bestError = -1.0;

        for (int lag = -maxLag; lag <= maxLag; ++lag)
        {
            auto error = 0.0;

            for (int i = from; i < (int) reference.size() - maxLag; ++i)
                error += std::pow ((double) signal[(size_t) (i + lag)] - reference[(size_t) i], 2.0);

            if (bestError < 0.0 || error < bestError)
            {
                best = lag;
                bestError = error;
            }
        }

        return best;
    }

    double rmsDecibels (const std::vector<float>& x, int from)
    {
        auto sum = 0.0;

        for (size_t i = (size_t) from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];

        return 10.0 * std::log10 (sum / (double) (x.size() - (size_t) from));
    }

    double correlation (const std::vector<float>& a, const std::vector<float>& b, int from)
    {
        auto ab = 0.0, aa = 0.0, bb = 0.0;

        for (size_t i = (size_t) from; i < a.size(); ++i)
        {
            ab += (double) a[i] * b[i];
            aa += (double) a[i] * a[i];
            bb += (double) b[i] * b[i];
        }

        return ab / std::sqrt (aa * bb);
    }

    // Both runs of one format, made once and shared by that format's tests.
    struct Session
    {
        juce::File home;
        SessionRun created, reopened;
    };

    const Session& sessionFor (Format format)
    {
        static std::map<Format, Session> sessions;

        if (const auto it = sessions.find (format); it != sessions.end())
            return it->second;

        auto& session = sessions[format];
        session.home = makeHome();
        useHome (session.home);

        // Ardour lists a VST3 from the cache its scanner writes; scan the built bundle only.
        if (format == Format::vst3)
        {
            juce::String scanOutput;
            ::setenv ("LD_LIBRARY_PATH", ARDOUR_LIBRARY_DIR, 1);
            renderedFiles::runToTheEnd ({ ARDOUR_VST3_SCANNER, "--force", ORBEL_ARTEFACTS "/VST3/Orbel.vst3" }, scanOutput);
            ::unsetenv ("LD_LIBRARY_PATH");
        }

        session.created = runArdour (format, session.home, "create");
        session.reopened = runArdour (format, session.home, "reopen");
        return session;
    }

    class ArdourSession : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            const auto& session = sessionFor (GetParam());
            ASSERT_EQ (session.created.exitCode, 0) << session.created.output;
            ASSERT_EQ (session.reopened.exitCode, 0) << session.reopened.output;
        }

        const Session& session() const { return sessionFor (GetParam()); }

        const renderedFiles::Signal& bounce (const SessionRun& run, const char* name) const
        {
            static const renderedFiles::Signal none;
            const auto it = run.bounces.find (name);
            return it != run.bounces.end() ? it->second : none;
        }
    };
}

TEST_P (ArdourSession, ReportsTheLatencyAndShowsTheParametersWithTheirRealValues)
{
    const auto& created = session().created;
    EXPECT_EQ (created.latency, Processor::latencySamples) << created.output;

    for (const auto* phase : { "insert", "set" })
    {
        SCOPED_TRACE (phase);
        expectControls (parametersShown (created, phase), expectedControls (GetParam(), juce::String (phase) == "insert"));
    }

    std::vector<Kind> kindsShown;

    for (const auto& kind : created.kinds)
        if (kind.name != "Free Wheeling" && kind.name != "Enabled")
            kindsShown.push_back (kind);

    EXPECT_EQ (kindsShown, expectedKinds (GetParam()));
}

// With processing, with the Bypass parameter and with the host's own bypass switch, Ardour's
// latency compensation leaves the track exactly in time with its input.
TEST_P (ArdourSession, CompensatedTrackStaysInTimeProcessedAndBypassedEitherWay)
{
    const auto& created = session().created;
    const auto& input = bounce (created, "input");
    ASSERT_EQ (input.size(), 2u) << created.output;

    for (const auto* caseName : { "bypass-parameter", "host-bypass" })
    {
        SCOPED_TRACE (caseName);
        const auto& bypassed = bounce (created, caseName);
        ASSERT_EQ (bypassed.size(), 2u) << created.output;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (bestLag (bypassed[ch], input[ch], switchBlock, 8), 0) << "channel " << ch;

            for (size_t i = switchBlock; i < input[ch].size(); ++i)
                ASSERT_EQ (bypassed[ch][i], input[ch][i]) << "channel " << ch << " sample " << i;
        }
    }
}

// The processed bounce is what orbel-render makes of the same input with the same settings,
// sample by sample within the output noise, and so at no residual lag.
TEST_P (ArdourSession, ProcessedTrackMatchesOrbelRender)
{
    const auto& created = session().created;
    const auto& input = bounce (created, "input");
    const auto& processed = bounce (created, "processed");
    ASSERT_EQ (input.size(), 2u) << created.output;
    ASSERT_EQ (processed.size(), 2u) << created.output;

    const auto folder = session().home.getChildFile ("render");
    folder.createDirectory();
    const auto inputFile = folder.getChildFile ("input.wav");
    const auto renderedFile = folder.getChildFile ("rendered.wav");
    renderedFiles::writeFloatWav (inputFile, input, sessionRate);

    juce::StringArray arguments { ORBEL_RENDER_PROGRAM, inputFile.getFullPathName(), renderedFile.getFullPathName(),
                                  "--bits", "32f", "--quiet" };

    for (const auto& [id, value] : settings)
        arguments.addArray ({ "--set", id + "=" + juce::String (value) });

    juce::String renderOutput;
    ASSERT_EQ (renderedFiles::runToTheEnd (arguments, renderOutput), 0) << renderOutput;
    const auto rendered = renderedFiles::readWav (renderedFile);
    ASSERT_EQ (rendered.size(), 2u);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        ASSERT_EQ (processed[ch].size(), rendered[ch].size());
        EXPECT_EQ (bestLag (processed[ch], rendered[ch], settledStart, 8), 0) << "channel " << ch;

        for (size_t i = settledStart; i < rendered[ch].size(); ++i)
            ASSERT_NEAR (processed[ch][i], rendered[ch][i], renderTolerance) << "channel " << ch << " sample " << i;
    }
}

// The saved session reopens with the values Ardour showed and the same sound. How far the slow
// level drift has moved depends on how much audio ran, so the sound is compared by loudness and
// correlation rather than sample by sample.
TEST_P (ArdourSession, ReopenedSessionShowsTheSameValuesAndSoundsTheSame)
{
    const auto& reopened = session().reopened;
    expectControls (parametersShown (reopened, "reopen"), expectedControls (GetParam(), false));

    const auto& before = bounce (session().created, "processed");
    const auto& after = bounce (reopened, "reopened");
    ASSERT_EQ (before.size(), 2u);
    ASSERT_EQ (after.size(), 2u) << reopened.output;

    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (rmsDecibels (after[ch], settledStart), rmsDecibels (before[ch], settledStart), 0.1) << "channel " << ch;
        EXPECT_GT (correlation (after[ch], before[ch], settledStart), 0.999) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourSession, ::testing::Values (Format::lv2, Format::vst3),
                          [] (const ::testing::TestParamInfo<Format>& info) { return info.param == Format::lv2 ? "LV2" : "VST3"; });
