/*
 * Resolves the name given after --preset to a factory preset and builds the --list-presets text,
 * both from FactoryPresets; an unknown name becomes a usage error naming the three nearest
 * presets.
 */
#include "PresetLookup.h"

#include "RenderError.h"

namespace
{
    constexpr int suggestions = 3;
}

const FactoryPreset& PresetLookup::find (const juce::String& name)
{
    if (const auto* preset = FactoryPresets::find (name))
        return *preset;

    throw RenderError::usage (("no factory preset called \"" + name + "\"; nearest: "
                               + FactoryPresets::nearestNames (name, suggestions).joinIntoString (", ")
                               + " (orbel-render --list-presets shows them all)").toStdString());
}

juce::String PresetLookup::listing()
{
    int width = 0;

    // Names are padded to the longest name plus two spaces, so every description starts in the
    // same column.
    for (const auto& preset : FactoryPresets::all())
        width = juce::jmax (width, juce::String (preset.name).length());

    juce::String text;

    for (const auto& preset : FactoryPresets::all())
        text << juce::String (preset.name).paddedRight (' ', width + 2) << preset.description << "\n";

    return text;
}
