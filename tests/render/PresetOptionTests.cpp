/*
 * Runs orbel-render with --preset and --list-presets against the factory preset table and checks
 * the results byte for byte. savedState adds --save-state to a command line and returns what was
 * written. Preset selection is compared with the state a Processor saves after loading the same
 * preset, or with FactoryPresetState's bytes for a preset changed by --set. Usage errors must exit
 * with status 2, one line on standard error, nothing on standard output and no new files. The
 * listing must give one line per preset, in table order.
 */
#include "RenderFixture.h"

#include "plugin/FactoryPresetState.h"

// orbel-render's --preset and --list-presets, run as a user would.

class PresetOption : public RenderFixture
{
protected:
    // Deletes saved.state first, so --save-state, which refuses an existing file, can write it,
    // and bytes left by an earlier call cannot pass as this run's; a run that saves nothing
    // returns an empty block, and the status check shows the program's error.
    juce::MemoryBlock savedState (const std::vector<juce::String>& arguments)
    {
        file ("saved.state").deleteFile();
        auto withSave = arguments;
        withSave.insert (withSave.end(), { "--save-state", "saved.state" });
        const auto result = run (withSave);
        EXPECT_EQ (result.exitStatus, 0) << result.err;

        juce::MemoryBlock block;
        file ("saved.state").loadFileAsData (block);
        return block;
    }
};

TEST_F (PresetOption, SavesExactlyTheStateThePlugInSavesAfterLoadingThePreset)
{
    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        // The expected bytes come from the plug-in itself: the preset's state loaded into a fresh
        // Processor and saved again.
        const auto presetState = FactoryPresetState::bytesFor (preset);

        Processor plugIn;
        plugIn.setStateInformation (presetState.getData(), (int) presetState.getSize());
        juce::MemoryBlock plugInSaves;
        plugIn.getStateInformation (plugInSaves);

        // Typed in another case than the table's.
        EXPECT_TRUE (savedState ({ "--preset", juce::String (preset.name).toUpperCase() }) == plugInSaves);
    }
}

TEST_F (PresetOption, SetChangesThePresetAfterwardsWhereverItIsWritten)
{
    const auto& preset = *FactoryPresets::find ("Drum Grit");
    auto changed = preset;
    changed.drive = 1.5f;
    changed.relaxed = true;

    // The preset's own bytes with Drive and Relaxed changed, so each --set must win over the
    // preset whether it is written before or after --preset; both orders must give these same
    // bytes.
    const auto expected = FactoryPresetState::bytesFor (changed);

    EXPECT_TRUE (savedState ({ "--set", "Drive=1.5", "--preset", "drum grit", "--set", "Relaxed=on" }) == expected);
    EXPECT_TRUE (savedState ({ "--preset", "drum grit", "--set", "Relaxed=on", "--set", "Drive=1.5" }) == expected);
}

TEST_F (PresetOption, UsageErrorsLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> arguments;
        const char* message;
    };

    const Case cases[] = {
        { "misspelt", { "--demo", "out.wav", "--preset", "Bass Thickner", "--save-state", "new.state" },
          "orbel-render: no factory preset called \"Bass Thickner\"; nearest: Bass Thickener, " },
        { "unknown", { "--demo", "out.wav", "--preset", "Shimmer" }, "nearest: " },
        { "with a state", { "--demo", "out.wav", "--preset", "Bus Glue", "--state", "saved.state" },
          "--preset and --state both give all the settings" },
        { "no name", { "--demo", "out.wav", "--preset" }, "--preset needs a value" },
        { "listing with files", { "--list-presets", "--demo", "out.wav" }, "--list-presets renders nothing" },
    };

    // A valid saved.state for the "with a state" row, so that row fails on the clash of the two
    // options and not on a missing file.
    const auto state = FactoryPresetState::bytesFor (FactoryPresets::all().front());
    file ("saved.state").replaceWithData (state.getData(), state.getSize());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The listing must not change, so the "misspelt" row also proves that new.state was not
        // written.
        const auto before = listing();
        const auto result = run (c.arguments);

        EXPECT_EQ (result.exitStatus, 2);
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "more than one line:\n" << result.err;
        EXPECT_TRUE (result.out.isEmpty()) << result.out;
        EXPECT_EQ (listing(), before);
    }
}

TEST_F (PresetOption, ListsEveryPresetWithItsDescription)
{
    const auto result = run ({ "--list-presets" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    juce::StringArray lines;
    // trimEnd drops the final newline, so no empty last line is counted against the preset count.
    lines.addLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), (int) FactoryPresets::all().size());

    for (size_t i = 0; i < FactoryPresets::all().size(); ++i)
    {
        const auto& preset = FactoryPresets::all()[i];
        // Each line must start with the preset's name and two spaces and end with its description,
        // in the table's order.
        EXPECT_TRUE (lines[(int) i].startsWith (juce::String (preset.name) + "  ")) << lines[(int) i];
        EXPECT_TRUE (lines[(int) i].endsWith (preset.description)) << lines[(int) i];
    }
}
