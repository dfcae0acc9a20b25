#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

// Peak and RMS over every sample of every channel, in dBFS (1.0 = 0 dBFS).
class LevelStats
{
public:
    template <typename Sample>
    void add (const juce::AudioBuffer<Sample>& buffer, int start, int numSamples) noexcept
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel, start);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = (double) samples[i];
                peak = std::max (peak, std::abs (x));
                sumOfSquares += x * x;
            }
        }

        count += (juce::int64) numSamples * buffer.getNumChannels();
    }

    double peakDecibels() const noexcept      { return toDecibels (peak); }
    double rmsDecibels() const noexcept       { return count > 0 ? toDecibels (std::sqrt (sumOfSquares / (double) count)) : toDecibels (0.0); }

private:
    static double toDecibels (double level) noexcept
    {
        return level > 0.0 ? 20.0 * std::log10 (level) : -std::numeric_limits<double>::infinity();
    }

    double peak = 0.0, sumOfSquares = 0.0;
    juce::int64 count = 0;
};
