#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The factory presets: starting points for common jobs, offered in every host's preset menu and
// by orbel-render --preset. This table is their only home; every preset file in the LV2 bundle
// and every .vstpreset is generated from it at build time through the processor's own state.
// It depends on nothing but juce_core, so programs that host the built plug-in can check the
// files against it without linking the plug-in's code.
struct FactoryPreset
{
    const char* name;           // as a host's preset menu shows it
    const char* description;    // one line

    // Plain values, in the units a host shows; each lies on its parameter's step grid, so the
    // state holds exactly these values.
    float trim;                 // dB
    float drive;                // 0 … 10
    float output;               // dB
    float asymmetry;            // 0 … 10
    float freqResponse;         // -10 … 10
    float crosstalkLevel;       // dB
    bool relaxed;
    int vuMode;                 // choice index: 0 Input, 1 Output, 2 RMS Difference Out-In
    bool bypass;

    // The preset's point is a change of level (its description says so); every other preset
    // leaves the level of a typical mix within a dB and a half.
    bool changesLevel;
};

namespace FactoryPresets
{
    const std::vector<FactoryPreset>& all();

    // Case-insensitive; nullptr if there is no preset of that name.
    const FactoryPreset* find (const juce::String& name);

    // The names closest to a mistyped one (by edit distance, case ignored), best first.
    juce::StringArray nearestNames (const juce::String& name, int maxNames);

    // The file name a preset gets on disk: its name with characters no file system minds.
    juce::String fileNameFor (const FactoryPreset& preset);
}
