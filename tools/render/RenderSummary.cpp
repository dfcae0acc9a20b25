/*
 * Builds the text printed after each render: file names, sample rate, channels and length, input
 * and output formats, input and output peak and RMS levels, where the meter needle lands, and how
 * fast the render ran. A warning line is added when samples clipped.
 */
#include "RenderSummary.h"

#include <cmath>

juce::String RenderSummary::decibels (double value)
{
    // Silence gives minus infinity, so any non-finite level is shown as "-inf dBFS" rather than as
    // a number.
    if (! std::isfinite (value))
        return "-inf dBFS";

    return juce::String (value, 1) + " dBFS";
}

juce::String RenderSummary::duration (double seconds)
{
    if (seconds < 60.0)
        return juce::String (seconds, 1) + " s";

    // Past a minute the time is split into minutes and seconds: 125.3 s gives 2 and 5.3, padded to
    // "2:05.3".
    const auto minutes = (int) (seconds / 60.0);
    const auto rest = seconds - minutes * 60.0;
    return juce::String (minutes) + ":" + juce::String (rest, 1).paddedLeft ('0', 4);
}

juce::String RenderSummary::describe (const Details& d)
{
    const auto& r = d.result;
    // With no sample rate the length counts as zero seconds, which also makes the speed below
    // zero.
    const auto audioSeconds = d.sampleRate > 0.0 ? (double) d.lengthInSamples / d.sampleRate : 0.0;

    juce::String text;
    // Levels are padded to 11 characters so the peak and RMS columns line up, "-12.3 dBFS" gaining
    // one space; any channel count other than one is called stereo.
    text << d.inputName << " -> " << d.outputName << "\n"
         << "  " << juce::String (d.sampleRate, 0) << " Hz " << (d.numChannels == 1 ? "mono" : "stereo")
         << ", " << duration (audioSeconds) << ", " << d.inputDescription << " -> " << d.outputDescription
         << (d.latencyKept ? ", plug-in latency kept" : "") << "\n"
         << "  input   peak " << decibels (r.input.peakDecibels()).paddedLeft (' ', 11)
         << "   RMS " << decibels (r.input.rmsDecibels()).paddedLeft (' ', 11) << "\n"
         << "  output  peak " << decibels (r.output.peakDecibels()).paddedLeft (' ', 11)
         << "   RMS " << decibels (r.output.rmsDecibels()).paddedLeft (' ', 11) << "\n"
         << "  meter   needle at " << juce::String (d.needlePosition, 3) << " (VUmode " << d.meterMode
         << ", meter value " << juce::String (r.meterValue, 4) << ")\n";

    if (r.clippedSamples > 0)
        text << "  warning: " << juce::String (r.clippedSamples) << " samples clipped at 0 dBFS"
             << " (lower Output, or write --bits 32f)\n";

    // Speed is audio time over wall time: 60 s of audio rendered in 2 s is 30.0x; the processor's
    // share is clamped to 0 to 100%.
    const auto speed = d.seconds > 0.0 ? audioSeconds / d.seconds : 0.0;
    const auto processorShare = d.seconds > 0.0 ? juce::jlimit (0.0, 1.0, r.processorSeconds / d.seconds) : 0.0;

    text << "  took " << juce::String (d.seconds, 2) << " s, " << juce::String (speed, 1) << "x real time ("
         << juce::roundToInt (processorShare * 100.0) << "% in the processor)\n";

    return text;
}
