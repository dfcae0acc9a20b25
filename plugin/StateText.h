#pragma once

#include <juce_core/juce_core.h>

// Checks on a state block's text before JUCE's XML and number readers see it. Those readers are
// made for trusted text; a host hands us whatever a project file holds, damaged or not.
namespace StateText
{
    // True when the block (JUCE's envelope: magic, length, UTF-8 text) holds strict UTF-8 with
    // one element and nothing cut off, as every block we write does.
    bool isPlausible (const void* data, int sizeInBytes);

    // The number text with an exponent too long for JUCE's reader shortened to one with the
    // same meaning.
    juce::String withBoundedExponent (const juce::String& text);
}
