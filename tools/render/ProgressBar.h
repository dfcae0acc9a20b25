#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A one-line progress bar on standard error, redrawn at most ten times a second and wiped when
// done. It draws nothing unless it is enabled, which the caller decides from whether standard
// error is a terminal: logs and pipes get no carriage-return clutter.
class ProgressBar
{
public:
    ProgressBar (const juce::String& label, bool enabled);
    ~ProgressBar();

    void update (juce::int64 done, juce::int64 total) noexcept;
    void finish() noexcept;

    static bool standardErrorIsATerminal() noexcept;

private:
    void draw (juce::int64 done, juce::int64 total) noexcept;

    std::string label;
    bool enabled;
    bool drawn = false;
    int lastPercent = -1;
    juce::int64 lastDrawTicks = 0;
};
