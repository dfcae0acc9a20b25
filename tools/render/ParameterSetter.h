#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a processor's parameters from text the way a user would type it into a host's parameter
// field: by ID, in the units the host shows ("-3 dB", "6.5", "on", "RMS Difference Out-In"),
// landing on exactly the value the host would store. Unlike a host, which quietly takes the
// leading number of whatever it is given, it refuses text it cannot read in full and values
// outside the range, because a typo in a batch script should stop the render, not change it.
class ParameterSetter
{
public:
    explicit ParameterSetter (juce::AudioProcessor& processorToSet);

    // "ID=value". Throws a usage RenderError naming the setting and what it would accept.
    void apply (const juce::String& setting);

    // IDs match regardless of case; nullptr if there is no such parameter.
    juce::RangedAudioParameter* find (const juce::String& id) const;

    // "a number from 0.00 to 10.00", "on or off", "Input, Output or RMS Difference Out-In (or 0 to 2)".
    static juce::String describeAcceptedValues (const juce::RangedAudioParameter& parameter);

    // A continuous parameter whose host text carries " dB".
    static bool isInDecibels (const juce::RangedAudioParameter& parameter);

private:
    float normalisedValueFor (const juce::RangedAudioParameter& parameter, const juce::String& text,
                              const juce::String& setting) const;

    juce::AudioProcessor& processor;
};
