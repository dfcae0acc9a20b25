#pragma once

#include <juce_core/juce_core.h>

// A .vstpreset file: the "VST3" header with the component's class ID, one "Comp" chunk holding
// the component state, and the chunk list that points at it. No controller state and no meta
// information: the plug-in keeps everything in its component state.
class Vst3PresetFile
{
public:
    // The 32 hex digits a preset file carries for the component class JUCE's VST3 wrapper
    // registers for a plug-in with these four-character manufacturer and plug-in codes.
    static juce::String componentClassId (juce::uint32 manufacturerCode, juce::uint32 pluginCode);

    static juce::MemoryBlock create (const juce::String& classId, const juce::MemoryBlock& componentState);
};
