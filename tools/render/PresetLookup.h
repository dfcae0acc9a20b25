#pragma once

#include "plugin/FactoryPresets.h"

// orbel-render's view of the factory presets: finding one by the name typed after --preset, and
// the text of --list-presets.
class PresetLookup
{
public:
    // Names match regardless of case. Throws a usage RenderError naming the nearest presets.
    static const FactoryPreset& find (const juce::String& name);

    // One line per preset: its name, then its description.
    static juce::String listing();
};
