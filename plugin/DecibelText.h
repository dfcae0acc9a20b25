#pragma once

#include <juce_core/juce_core.h>

// Value-to-text of the decibel parameters (Trim, Output, CrosstalkLevel): one decimal place,
// cut to the host's maximum length, then " dB". The unit is appended after the cut, so the
// text can be up to three characters longer than the host asked for; hosts store and show it
// that way, so it stays.
juce::String decibelText (float value, int maximumStringLength);
