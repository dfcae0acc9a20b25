/*
 * Turns decibel parameter values into host display text.
 */
#include "DecibelText.h"

juce::String decibelText (float value, int maximumStringLength)
{
    auto text = juce::String (static_cast<double> (value), 1);

    // Zero or below means no cut.
    if (maximumStringLength > 0 && text.length() > maximumStringLength)
        text = text.substring (0, maximumStringLength);

    return text + " dB";
}
