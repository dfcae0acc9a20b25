/*
 * Accumulates level figures across any number of buffers. add folds each block's largest magnitude
 * and sum of squares into running totals, and the two getters turn those totals into decibels when
 * asked.
 */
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

            // The peak is the larger magnitude of the block's minimum and maximum, so a negative
            // swing counts as much as a positive one.
            const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
            peak = std::max ({ peak, std::abs ((double) range.getStart()), std::abs ((double) range.getEnd()) });

            // Four running sums instead of one, so the compiler may keep them in vector lanes.
            double sums[4] {};
            int i = 0;

            for (; i + 4 <= numSamples; i += 4)
                for (int lane = 0; lane < 4; ++lane)
                    sums[lane] += (double) samples[i + lane] * (double) samples[i + lane];

            for (; i < numSamples; ++i)
                sums[0] += (double) samples[i] * (double) samples[i];

            sumOfSquares += (sums[0] + sums[1]) + (sums[2] + sums[3]);
        }

        // The count covers all channels, so the RMS is one figure over every sample of every
        // channel together.
        count += (juce::int64) numSamples * buffer.getNumChannels();
    }

    double peakDecibels() const noexcept      { return toDecibels (peak); }
    double rmsDecibels() const noexcept       { return count > 0 ? toDecibels (std::sqrt (sumOfSquares / (double) count)) : toDecibels (0.0); }

private:
    static double toDecibels (double level) noexcept
    {
        // Silence, or no samples added at all, gives minus infinity rather than the log of zero; a
        // level of 0.5 gives about −6.02 dB.
        return level > 0.0 ? 20.0 * std::log10 (level) : -std::numeric_limits<double>::infinity();
    }

    double peak = 0.0, sumOfSquares = 0.0;
    juce::int64 count = 0;
};
