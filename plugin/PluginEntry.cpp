/*
 * Plugin entry point: each call creates a fresh Processor.
 */
#include "Processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Processor();
}
