#pragma once

#include "FactoryPresets.h"
#include "Processor.h"

// A factory preset as the processor holds it. Every preset file is made from these bytes, so a
// host that loads one ends up exactly where the processor would after loading the preset.
class FactoryPresetState
{
public:
    // Sets all nine parameters to the preset's values, through the same typed setters the
    // state loader uses.
    static void apply (const FactoryPreset& preset, Processor& processor);

    // The state block a fresh processor saves with the preset applied.
    static juce::MemoryBlock bytesFor (const FactoryPreset& preset);
};
