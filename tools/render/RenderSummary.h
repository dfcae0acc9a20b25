#pragma once

#include "Renderer.h"

// The few lines printed after a render: what went in and came out, levels, where the meter's
// needle rests at the end (with the processor's raw meter value beside it), and how fast it went.
class RenderSummary
{
public:
    struct Details
    {
        juce::String inputName, outputName;
        double sampleRate = 0.0;
        int numChannels = 0;
        juce::int64 lengthInSamples = 0;
        juce::String inputDescription, outputDescription;
        juce::String meterMode;
        float needlePosition = 0.0f;        // where the meter's needle rests, 0 to 1
        bool latencyKept = false;
        Renderer::Result result;
        double seconds = 0.0;
    };

    static juce::String describe (const Details& details);

    // "-3.2 dBFS", "-inf dBFS".
    static juce::String decibels (double value);

    // "8.0 s", "3:25.4".
    static juce::String duration (double seconds);
};
