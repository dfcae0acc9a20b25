#pragma once

#include <juce_core/juce_core.h>

// The factory presets inside the plug-in's LV2 bundle: presets.ttl describes each one with its
// state, and the bundle's manifest.ttl announces them, which is what lets a host list them
// without reading anything else.
class Lv2PresetBundle
{
public:
    // Writes presets.ttl and adds the presets to manifest.ttl, replacing any that an earlier run
    // added there. The manifest must exist already (JUCE's LV2 helper writes it).
    static juce::Result write (const juce::File& bundle, const juce::String& pluginUri);

    // The property under which JUCE's LV2 wrapper keeps the plug-in's state, and reads it back
    // when a host restores a state or a preset.
    static juce::String statePropertyUri (const juce::String& pluginUri);
};
