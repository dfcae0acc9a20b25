/*
 * Draws a progress bar on standard error with raw write calls: update decides whether a redraw is
 * due, draw builds the whole line beginning with a carriage return so each draw overwrites the
 * last, and finish wipes it. The destructor calls finish, and the drawn flag makes a second
 * finish, or one after nothing was drawn, do nothing.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

ProgressBar::ProgressBar (const juce::String& labelText, bool shouldDraw)
    : label (labelText.length() > 40 ? ("..." + labelText.getLastCharacters (37)).toStdString() : labelText.toStdString()),
      enabled (shouldDraw)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::standardErrorIsATerminal() noexcept
{
    return ::isatty (STDERR_FILENO) == 1;
}

void ProgressBar::update (juce::int64 done, juce::int64 total) noexcept
{
    if (! enabled)
        return;

    const auto now = juce::Time::getHighResolutionTicks();
    // done is clamped to 0..total before the integer percentage: 1 of 3 gives 33, and a total of 0
    // counts as complete.
    const auto percent = total > 0 ? (int) (juce::jlimit ((juce::int64) 0, total, done) * 100 / total) : 100;

    // At most ten times a second, but always the moment it is complete; never the same twice.
    if (percent == lastPercent || (drawn && percent < 100 && juce::Time::highResolutionTicksToSeconds (now - lastDrawTicks) < 0.1))
        return;

    lastDrawTicks = now;
    lastPercent = percent;
    draw (done, total);
}

void ProgressBar::draw (juce::int64 done, juce::int64 total) noexcept
{
    constexpr int width = 30;
    const auto fraction = total > 0 ? juce::jlimit (0.0, 1.0, (double) done / (double) total) : 1.0;
    // Each "#" stands for a thirtieth: a third done fills 10 of the 30 places.
    const auto filled = (int) (fraction * width);

    char bar[width + 1];

    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '-';

    bar[width] = 0;

    char line[160];
    const auto length = std::snprintf (line, sizeof (line), "\r%s  [%s] %3d%%", label.c_str(), bar, (int) (fraction * 100.0));

    if (length > 0)
    {
        // snprintf returns the length it would have needed, so the write is limited to what the
        // buffer holds.
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, line, (size_t) juce::jmin (length, (int) sizeof (line) - 1));
    }

    drawn = true;
}

void ProgressBar::finish() noexcept
{
    if (! drawn)
        return;

    // Back to the start of the line and clear it, so the summary starts clean.
    static constexpr char wipe[] = "\r\033[K";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, wipe, sizeof (wipe) - 1);
    drawn = false;
}
