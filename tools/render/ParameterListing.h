#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The text of --list-params: one line per parameter in host order, with what it accepts, its
// default and the value a render would use (after --state and --set), all as a host shows them.
class ParameterListing
{
public:
    static juce::String describe (juce::AudioProcessor& processor);
};
