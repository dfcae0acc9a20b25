/*
 * Turns a factory preset into processor state: the parameters are set one by one, then the
 * processor's own saver writes the block.
 */
#include "FactoryPresetState.h"

void FactoryPresetState::apply (const FactoryPreset& preset, Processor& processor)
{
    *processor.trimParam = preset.trim;
    *processor.driveParam = preset.drive;
    *processor.outputParam = preset.output;
    *processor.asymmetryParam = preset.asymmetry;
    *processor.freqResponseParam = preset.freqResponse;
    *processor.crosstalkLevelParam = preset.crosstalkLevel;
    *processor.relaxedParam = preset.relaxed;
    *processor.vuModeParam = preset.vuMode;
    *processor.bypassParam = preset.bypass;
}

juce::MemoryBlock FactoryPresetState::bytesFor (const FactoryPreset& preset)
{
    // Built per call and dropped on return; apply overwrites all nine parameters before the save.
    Processor processor;
    apply (preset, processor);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
