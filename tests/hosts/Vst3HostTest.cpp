#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "../reference/ReferenceSignalPath.h"

#include "../HostDisplay.h"
#include "HeapCalls.h"
#include "RenderedFiles.h"
#include "tests/FactoryPresetValues.h"

#include <gtest/gtest.h>

// Loads the built VST3 bundle through JUCE's hosting side, as a VST3 host would: this program
// has none of our code linked in but the factory presets' table of values.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, ORBEL_VST3_BUNDLE);

        if (descriptions.size() != 1)
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == name)
                return p;

        return nullptr;
    }
}

TEST (Vst3Host, DescribesItselfAsAStereoEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, ORBEL_VST3_BUNDLE);
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Orbel");
    EXPECT_EQ (description.manufacturerName, "Mireldusk");
    EXPECT_EQ (description.version, "2.5.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Vst3Host, ShowsNineParametersInOrderWithTheirTexts)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Orbel");

    // A VST3 host learns the latency once processing is set up.
    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (plugin->getLatencySamples(), 4);
    plugin->releaseResources();

    struct Expected { const char* name; const char* text; };
    const Expected expected[] = {
        { "Trim", "0.0 dB" }, { "Drive", "0.00" }, { "Output", "0.0 dB" }, { "Asymmetry", "5.00" },
        { "FreqResponse", "0.0" }, { "CrosstalkLevel", "-90.0 dB" }, { "Relaxed", "Off" },
        { "VUmode", "Input" }, { "Bypass", "Off" },
    };

    // The wrapper may add its own parameters after ours (a program or bypass parameter); ours
    // come first and in our order.
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name) << i;
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), expected[i].text) << i;
    }

    auto* output = parameters[2];
    EXPECT_EQ (output->getText (output->getValueForText ("-6 dB"), 100), "-6.0 dB");
}

TEST (Vst3Host, BypassedBlockIsTheInputDelayedByTheLatency)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    findParameter (*plugin, "Bypass")->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize), input (2, blockSize);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    buffer.makeCopyOf (input);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), i < 4 ? 0.0f : input.getSample (ch, i - 4)) << ch << "/" << i;

    plugin->releaseResources();
}

// The audio thread of a real host: the bundle, JUCE's VST3 wrapper included, makes no heap call
// while it processes, however the host drives it, and whichever way it is bypassed (our Bypass
// parameter or the bypass parameter the wrapper offers the host) the bypassed audio is the input
// delayed by the latency the plug-in reports.
TEST (Vst3Host, ProcessesWithoutHeapCallsAndBypassesInTime)
{
    enum class Run { processing, parameter, host };

    struct Block
    {
        int size;
        Run run;
        float drive = 0.0f;
        bool loadStateFirst = false;   // the host restores the state saved at the start
    };

    // A block in which the parameters change arrives with the changes in the host's queue.
    const Block blocks[] = {
        { 256, Run::processing }, { 256, Run::processing, 0.7f }, { 256, Run::host }, { 0, Run::host }, { 1, Run::host },
        { 1, Run::processing }, { 64, Run::host }, { 64, Run::processing, 0.2f }, { 3, Run::host }, { 3, Run::processing },
        { 100, Run::parameter }, { 1, Run::host }, { 0, Run::parameter }, { 1, Run::parameter }, { 50, Run::processing },
        { 50, Run::parameter }, { 50, Run::host, 0.0f, true }, { 256, Run::processing, 1.0f }, { 32, Run::processing, 0.0f, true },
        { 256, Run::host },
    };

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    auto* bypass = findParameter (*plugin, "Bypass");
    auto* drive = findParameter (*plugin, "Drive");
    ASSERT_NE (hostBypass, nullptr);
    ASSERT_NE (hostBypass, bypass);

    // A host may read the values before it prepares anything and after it restores a state.
    const auto expectDefaultValues = [&] (const char* when)
    {
        for (auto* p : plugin->getParameters())
            if (p != hostBypass)
                EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (100) << " " << when;
    };

    juce::MemoryBlock savedState;
    plugin->getStateInformation (savedState);
    expectDefaultValues ("before prepareToPlay");

    plugin->prepareToPlay (sampleRate, blockSize);

    juce::Random random (3);
    juce::MidiBuffer midi;
    std::string heapCalls;
    bool anyHeapCall = false;
    std::vector<float> input[2];

    for (const auto& block : blocks)
    {
        if (block.loadStateFirst)
        {
            plugin->setStateInformation (savedState.getData(), (int) savedState.getSize());
            expectDefaultValues ("after a state load");
        }

        hostBypass->setValue (block.run == Run::host ? 1.0f : 0.0f);
        bypass->setValue (block.run == Run::parameter ? 1.0f : 0.0f);
        drive->setValue (block.drive);

        juce::AudioBuffer<float> buffer (2, block.size);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.size; ++i)
            {
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
                input[ch].push_back (buffer.getSample (ch, i));
            }

        long calls;

        {
            // JUCE's hosting side sets itself up on its first call; only the plug-in's calls
            // count.
            heapCalls::Counter counter ("Orbel.vst3/");
            plugin->processBlock (buffer, midi);
            calls = counter.calls();
        }

        heapCalls += std::to_string (calls) + " ";
        anyHeapCall = anyHeapCall || calls != 0;

        const auto start = input[0].size() - (size_t) block.size;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.size; ++i)
            {
                const auto n = start + (size_t) i;

                if (block.run != Run::processing)
                    ASSERT_EQ (buffer.getSample (ch, i), n < 4 ? 0.0f : input[ch][n - 4]) << ch << "/" << n;
                else
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << "/" << n;
            }
    }

    EXPECT_FALSE (anyHeapCall) << "heap calls per block: " << heapCalls;
    plugin->releaseResources();
}

TEST (Vst3Host, ProcessedOutputMatchesThePlainSignalPath)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // Normalised values that land exactly on the parameters' grids. Trim at -20 dB takes the
    // depth out of the level drift, whose rand sequence the plug-in binary holds apart from this
    // program; what remains between the two is their independent output noise.
    const std::pair<const char*, float> changes[] = {
        { "Trim", 0.0f }, { "Drive", 0.5f }, { "Asymmetry", 0.8f }, { "FreqResponse", 0.7f }, { "CrosstalkLevel", 5.0f / 6.0f },
    };

    for (const auto& [name, value] : changes)
        findParameter (*plugin, name)->setValueNotifyingHost (value);

    reference::Settings settings;
    settings.trim = -20.0f;
    settings.drive = 5.0f;
    settings.asymmetry = 8.0f;
    settings.freqResponse = 4.0f;
    settings.crosstalkLevel = -70.0f;

    reference::SignalPath plain (1);
    plain.prepare (sampleRate);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize), expected (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, (float) std::sin ((block * blockSize + i) * (0.05 + 0.01 * ch)));

        expected.makeCopyOf (buffer);
        plugin->processBlock (buffer, midi);
        plain.process (expected, settings);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), expected.getSample (ch, i), 1.0e-5f) << "block " << block << " " << ch << "/" << i;
    }

    plugin->releaseResources();
}

TEST (Vst3Host, StateSavedThroughTheWrapperRestoresIntoASecondInstance)
{
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const std::pair<const char*, float> changes[] = {
        { "Trim", 0.25f }, { "Drive", 0.666f }, { "VUmode", 1.0f }, { "Relaxed", 1.0f }, { "CrosstalkLevel", 0.0f },
    };

    for (const auto& [name, value] : changes)
        findParameter (*first, name)->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f)
            << first->getParameters()[i]->getName (100);

    EXPECT_EQ (second->getParameters()[1]->getCurrentValueAsText(), "6.66");
    EXPECT_EQ (second->getParameters()[7]->getCurrentValueAsText(), "RMS Difference Out-In");
}

// orbel-render runs the same processor over files; on the same input and settings the VST3 in a
// host must give the same audio, once the host has compensated the latency the plug-in reports.
// The two are compared through files, since this program cannot link our code.
//
// The plug-in's slow level drift draws from one random sequence per loaded module, like the C
// library's rand(): a module that has already processed audio is further along it than a fresh
// orbel-render. So for every case the VST3 runs in a fresh copy of this program, started by the
// comparison with the variables below naming its files and settings.

namespace
{
    using renderedFiles::Signal;
    using renderedFiles::readWav;

    constexpr const char* childInput = "ORBEL_VST3_RENDER_INPUT";
    constexpr const char* childOutput = "ORBEL_VST3_RENDER_OUTPUT";
    constexpr const char* childSettings = "ORBEL_VST3_RENDER_SETTINGS";   // "ID=text" lines

    // The processor's output noise is drawn independently by each instance; its amplitude is
    // below 1e-5, so two renders differ by less than twice that.
    constexpr float noiseTolerance = 2.0e-5f;

    // What a host does for an offline render: the input and then the reported latency's worth
    // of silence, in blocks, with the first samples of the output dropped.
    Signal renderThroughVst3 (const Signal& input, const juce::StringArray& settings)
    {
        auto plugin = loadPlugin();

        if (plugin == nullptr)
            return {};

        plugin->prepareToPlay (sampleRate, blockSize);

        for (const auto& setting : settings)
        {
            auto* parameter = findParameter (*plugin, setting.upToFirstOccurrenceOf ("=", false, false));

            if (parameter == nullptr)
                return {};

            parameter->setValueNotifyingHost (parameter->getValueForText (setting.fromFirstOccurrenceOf ("=", false, false)));
        }

        const auto numChannels = (int) input.size();
        const auto length = (int) input[0].size();
        const auto latency = plugin->getLatencySamples();
        Signal output ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < length + latency; start += blockSize)
        {
            const auto n = std::min (blockSize, length + latency - start);
            buffer.setSize (numChannels, n, false, false, true);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (channel, i, start + i < length ? input[(size_t) channel][(size_t) (start + i)] : 0.0f);

            plugin->processBlock (buffer, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < n; ++i)
                    if (start + i >= latency)
                        output[(size_t) channel].push_back (buffer.getSample (channel, i));
        }

        plugin->releaseResources();
        return output;
    }
}

TEST (Vst3Host, RendersOneFileWhenStartedByTheComparisonWithOrbelRender)
{
    const auto inputPath = juce::SystemStats::getEnvironmentVariable (childInput, {});

    if (inputPath.isEmpty())
        GTEST_SKIP() << "runs only in the process the comparison with orbel-render starts";

    juce::StringArray settings;
    settings.addLines (juce::SystemStats::getEnvironmentVariable (childSettings, {}));
    settings.removeEmptyStrings();

    const auto output = renderThroughVst3 (readWav (juce::File (inputPath)), settings);
    ASSERT_FALSE (output.empty());
    renderedFiles::writeFloatWav (juce::File (juce::SystemStats::getEnvironmentVariable (childOutput, {})), output, sampleRate);
}

TEST (Vst3Host, AgreesWithOrbelRenderOnTheSameInputAndSettings)
{
    struct Case
    {
        const char* name;
        juce::StringArray settings;     // as typed into a host's parameter field
    };

    const Case cases[] = {
        { "defaults", {} },
        { "driven", { "Drive=6.5", "Trim=-3 dB", "Output=2 dB", "Asymmetry=8", "FreqResponse=4", "CrosstalkLevel=-70 dB" } },
        { "relaxed", { "Relaxed=On", "Drive=9", "FreqResponse=-6", "VUmode=RMS Difference Out-In" } },
        { "bypassed", { "Bypass=On", "Drive=10" } },
    };

    const auto folder = juce::File::createTempFile ("orbel-vst3-render");
    ASSERT_TRUE (folder.createDirectory());
    const auto inputFile = folder.getChildFile ("input.wav");

    Signal input (2);
    juce::Random random (3);

    for (int i = 0; i < (int) (0.25 * sampleRate); ++i)
        for (int channel = 0; channel < 2; ++channel)
            input[(size_t) channel].push_back ((float) (0.6 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * i / sampleRate)
                                                        + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 3520.0 * i / sampleRate)
                                                        + 0.05 * (random.nextDouble() * 2.0 - 1.0)));

    renderedFiles::writeFloatWav (inputFile, input, sampleRate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        renderedFiles::expectHostedMatchesOrbelRender (ORBEL_RENDER_PROGRAM, inputFile, input, c.settings, blockSize,
                                                       { childInput, childOutput, childSettings, "Vst3Host.RendersOneFileWhenStartedByTheComparisonWithOrbelRender" },
                                                       noiseTolerance);
    }

    folder.deleteRecursively();
}

// ---------------------------------------------------------------------------------------------
// The editor, in a window on a real X display (the vst3-host-editor entry runs this on a virtual
// one; without a display it is skipped).

namespace juce
{
    // JUCE's Linux message loop; runDispatchLoopUntil is compiled out with modal loops off.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void runMessagesFor (int ms)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (2);
    }

    // The whole X screen, as a user would see it.
    juce::Image screenshot (const juce::File& file)
    {
        juce::ChildProcess import;

        if (! import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() })
            || ! import.waitForProcessToFinish (20000)
            || import.getExitCode() != 0)
            return {};

        return juce::ImageFileFormat::loadFrom (file);
    }
}

TEST (Vst3HostEditor, ShowsThePanelInItsWindow)
{
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs a display";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    editor->setTopLeftPosition (40, 30);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessagesFor (1500);

    // The plug-in's fixed panel size, whatever the host window started with.
    EXPECT_EQ (editor->getWidth(), 328);
    EXPECT_EQ (editor->getHeight(), 449);

    // The plug-in paints its panel into the window: the oxblood leather covers it, where a host
    // window left empty would be one flat colour.
    const auto file = juce::File::createTempFile (".png");
    const auto screen = screenshot (file);
    file.deleteFile();
    ASSERT_TRUE (screen.isValid()) << "could not take a screenshot with ImageMagick's import";

    const auto origin = editor->getScreenPosition();
    int reddish = 0, samples = 0;
    juce::Colour first;
    bool varies = false;

    for (int y = 300; y < 440; y += 4)
    {
        for (int x = 10; x < 318; x += 4)
        {
            const auto c = screen.getPixelAt (origin.x + x, origin.y + y);

            if (samples++ == 0)
                first = c;

            varies = varies || c != first;
            reddish += (c.getRed() > c.getGreen() + 20 && c.getRed() > c.getBlue() + 20) ? 1 : 0;
        }
    }

    EXPECT_TRUE (varies);
    EXPECT_GT (reddish, samples / 2) << reddish << " of " << samples << " samples are panel red";

    editor->removeFromDesktop();
    editor.reset();
    runMessagesFor (100);
}

// Every generated .vstpreset, loaded the way a VST3 host loads a preset file into the built
// plug-in, gives exactly the preset table's values, whatever the plug-in held before. The values
// are read back as the host sees them: numbers from the parameters' texts, the switches' texts,
// the meter mode's step.
namespace
{
    bool showsValue (juce::AudioProcessorParameter& parameter, const ExpectedPresetValue& expected)
    {
        const juce::String id (expected.id);

        if (id == ParameterIds::relaxed || id == ParameterIds::bypass)
            return parameter.getCurrentValueAsText() == (expected.plainValue != 0.0f ? "On" : "Off");

        if (id == ParameterIds::vuMode)
            return juce::roundToInt (parameter.getValue() * (float) (parameter.getNumSteps() - 1)) == (int) expected.plainValue;

        return std::abs (parameter.getCurrentValueAsText().getFloatValue() - expected.plainValue) < presetValueTolerance;
    }
}

TEST (Vst3Host, EveryFactoryPresetFileLoadsTheTableValues)
{
    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        const auto file = juce::File (ORBEL_VST3_PRESETS).getChildFile (FactoryPresets::fileNameFor (preset) + ".vstpreset");
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();

        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);

        // Every parameter first to an end of its range where it shows another value.
        for (const auto& expected : expectedPresetValues (preset))
        {
            auto* parameter = findParameter (*plugin, expected.id);
            ASSERT_NE (parameter, nullptr) << expected.id;
            parameter->setValueNotifyingHost (1.0f);

            if (showsValue (*parameter, expected))
                parameter->setValueNotifyingHost (0.0f);
        }

        ASSERT_TRUE (juce::VST3PluginFormat::setStateFromVSTPresetFile (plugin.get(), data));

        for (const auto& expected : expectedPresetValues (preset))
        {
            auto* parameter = findParameter (*plugin, expected.id);
            EXPECT_TRUE (showsValue (*parameter, expected))
                << expected.id << " shows " << parameter->getCurrentValueAsText() << ", the table says " << expected.plainValue;
        }
    }
}
