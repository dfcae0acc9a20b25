/*
 * Checks the factory preset table against the processor and the README. Each preset's state bytes
 * from FactoryPresetState::bytesFor are loaded into a fresh Processor through setStateInformation,
 * both to compare the loaded parameters with expectedPresetValues and the re-saved bytes with the
 * originals, and to run the demo mix and measure its level change. Names and file names must be
 * unique regardless of case, and descriptions must fit on one line. find and nearestNames are
 * tried on typed names, and every preset must appear in the README as a table row.
 */
#include "plugin/FactoryPresetState.h"
#include "tools/render/DemoSignal.h"

#include "FactoryPresetValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    // Finds the parameter by its ID and turns its normalised value back into the plain range. For
    // example, Trim at 0.5 on -20..20 gives 0.0.
    float plainValueOf (Processor& processor, const char* id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == id)
                return ranged->convertFrom0to1 (ranged->getValue());

        // An unknown ID fails the test without stopping it and returns 0, so the remaining IDs are
        // still checked.
        ADD_FAILURE() << "no parameter " << id;
        return 0.0f;
    }

    struct Levels
    {
        // Mean-square level over both channels and all samples, in dB.
        double inputRmsDb = 0.0, outputRmsDb = 0.0;
    };

    // The demo mix through a processor loaded with the preset's state, as a host would run it.
    Levels levelsOnTheDemo (const FactoryPreset& preset)
    {
        constexpr int blockSize = 512;
        const DemoSignal demo;
        const auto length = (int) demo.lengthInSamples;

        Processor processor;
        // Fixed seeds make the random sources repeat the same sequence, so the measured levels are
        // the same on every run.
        processor.seedRandomSources (1, 1);
        processor.setRateAndBufferSizeDetails (DemoSignal::rate, blockSize);
        processor.prepareToPlay (DemoSignal::rate, blockSize);
        const auto state = FactoryPresetState::bytesFor (preset);
        // The preset arrives through setStateInformation after prepareToPlay, the same route a
        // host restoring a session uses.
        processor.setStateInformation (state.getData(), (int) state.getSize());

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double inSquares = 0.0, outSquares = 0.0;

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);
            // The last block may be shorter. With 1000 samples the blocks are 512 then 488, and
            // avoidReallocating keeps the original allocation.
            buffer.setSize (2, n, false, false, true);

            for (int i = 0; i < n; ++i)
            {
                const auto [left, right] = demo.frameAt (start + i);
                buffer.setSample (0, i, left);
                buffer.setSample (1, i, right);
                // Input energy is summed before processBlock, because the buffer is processed in
                // place and would no longer hold the input afterwards.
                inSquares += (double) left * left + (double) right * right;
            }

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    outSquares += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        }

        // Divides by 2 × length to get the mean square per sample over both channels. A full-scale
        // sine in both channels gives 0.5, about -3.01 dB.
        const auto toDb = [length] (double squares) { return 10.0 * std::log10 (squares / (2.0 * length)); };
        return { toDb (inSquares), toDb (outSquares) };
    }
}

TEST (FactoryPresets, EachLoadsToExactlyItsTableValuesAndSavesTheSameBytesAgain)
{
    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        const auto state = FactoryPresetState::bytesFor (preset);

        // From a processor whose every value differs from the defaults, so nothing passes by
        // staying where it started.
        Processor processor;

        // Pushes each normalised value to the far side: a parameter at 0.5 goes to 0.1, one at 0.0
        // goes to 0.9.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.9f : 0.1f);

        processor.setStateInformation (state.getData(), (int) state.getSize());

        for (const auto& expected : expectedPresetValues (preset))
            EXPECT_NEAR (plainValueOf (processor, expected.id), expected.plainValue, presetValueTolerance) << expected.id;

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // The state must be byte-for-byte identical after loading and saving again, so nothing is
        // added, dropped or reordered.
        EXPECT_TRUE (saved == state);
    }
}

TEST (FactoryPresets, HaveDistinctNamesAndOneLineDescriptionsAndAreNeverBypassed)
{
    std::set<juce::String> names, fileNames;

    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        // Names are lowercased first, so two names differing only in case count as duplicates.
        // insert's second is false when the name is already in the set.
        EXPECT_TRUE (names.insert (juce::String (preset.name).toLowerCase()).second);
        EXPECT_TRUE (fileNames.insert (FactoryPresets::fileNameFor (preset).toLowerCase()).second);
        EXPECT_EQ (FactoryPresets::fileNameFor (preset), preset.name) << "the file would not carry the name";
        // No CR or LF is allowed, since each description becomes a single README table row.
        EXPECT_FALSE (juce::String (preset.description).containsAnyOf ("\r\n"));
        EXPECT_FALSE (preset.bypass);
    }
}

// Switching presets compares sound, not loudness: on the demo mix every preset keeps the RMS
// level within 1.5 dB, except those whose point is level, which say so and really change it.
TEST (FactoryPresets, KeepTheDemoMixLevelUnlessTheirPointIsLevel)
{
    constexpr double tolerance = 1.5;

    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        const auto levels = levelsOnTheDemo (preset);
        // For example, in -18.0 dB and out -16.8 dB gives a change of 1.2, which passes for a
        // preset that must keep its level.
        const auto change = levels.outputRmsDb - levels.inputRmsDb;
        const auto text = "in " + juce::String (levels.inputRmsDb, 2) + " dB RMS, out " + juce::String (levels.outputRmsDb, 2) + " dB RMS";

        if (preset.changesLevel)
        {
            // A level preset must move the level by more than 1.5 dB in either direction, and its
            // description must name the amount in dB.
            EXPECT_GT (std::abs (change), tolerance) << text;
            EXPECT_TRUE (juce::String (preset.description).contains ("dB")) << "the description should say how much";
        }
        else
        {
            EXPECT_LE (std::abs (change), tolerance) << text;
        }
    }
}

TEST (FactoryPresets, FindIgnoresCaseAndSuggestsTheNearestNames)
{
    struct Case
    {
        const char* typed;
        const char* found;          // nullptr: no such preset
        const char* nearest;        // first suggestion
    };

    // Surrounding spaces and case are ignored when finding a preset. Misspellings and partial
    // names find nothing but are still suggested. The empty string finds nothing, and only the
    // suggestion count is checked for it.
    const Case cases[] = {
        { "Bus Glue", "Bus Glue", "Bus Glue" },
        { "  bUS gLUE ", "Bus Glue", "Bus Glue" },
        { "Bass Thickner", nullptr, "Bass Thickener" },
        { "drum", nullptr, "Drum Grit" },
        { "RELAXED TAP", nullptr, "Relaxed Tape" },
        { "", nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto* preset = FactoryPresets::find (c.typed);
        EXPECT_EQ (preset != nullptr ? juce::String (preset->name) : juce::String(), juce::String (c.found != nullptr ? c.found : ""));

        const auto nearest = FactoryPresets::nearestNames (c.typed, 3);
        // Exactly three suggestions come back even for empty input.
        EXPECT_EQ (nearest.size(), 3);

        if (c.nearest != nullptr)
        {
            EXPECT_EQ (nearest[0], c.nearest);
        }
    }
}

// The README's preset list is written by hand for readers; it must not drift from the table.
TEST (FactoryPresets, AreListedInTheReadmeWithTheirDescriptions)
{
    const auto readme = juce::File (ORBEL_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
    // Stops the test at once if the README is missing or empty, rather than failing once for every
    // preset.
    ASSERT_TRUE (readme.isNotEmpty());

    // The row must match exactly, including single spaces around each cell and the line ending
    // right after the closing bar.
    for (const auto& preset : FactoryPresets::all())
        EXPECT_TRUE (readme.contains ("| " + juce::String (preset.name) + " | " + preset.description + " |\n")) << preset.name;
}
