/*
 * Synthesises the demo signal sample by sample. frameAt turns a sample index into a time, picks
 * that bar's chord and that eighth note's bass step, and sums a decaying kick, a harmonic bass
 * note and a detuned stereo pad. readSamples writes those frames as floats into the
 * integer-pointer channel buffers JUCE hands over, which is valid because the constructor declares
 * floating-point data. A frame depends only on its index, so blocks can be read in any order.
 */
#include "DemoSignal.h"

#include <array>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double beat = 0.5;            // 120 beats per minute
    // A bar lasts two seconds, so the four chords of the progression span exactly the eight
    // seconds the reader reports.
    constexpr double bar = 4.0 * beat;

    struct Chord
    {
        double bassRoot;
        std::array<double, 3> notes;
    };

    // A minor, F, C, G.
    constexpr std::array<Chord, 4> progression { {
        { 55.0,  { 220.0, 261.63, 329.63 } },
        { 43.65, { 174.61, 220.0, 261.63 } },
        { 65.41, { 261.63, 329.63, 392.0 } },
        { 49.0,  { 196.0, 246.94, 293.66 } },
    } };

    // Octave and fifth jumps of the bass, one per eighth note.
    constexpr std::array<double, 8> bassPattern { 1.0, 1.0, 2.0, 1.0, 1.0, 2.0, 1.0, 1.5 };

    double kick (double t) noexcept
    {
        // A sine whose pitch falls from 145 Hz to 45 Hz within a few tens of milliseconds, and a
        // short click on top.
        constexpr double sweepTime = 0.03;
        // The phase is the integral of a frequency of 45 + 100·exp(−t/sweepTime) Hz, so the pitch
        // starts at 145 Hz and settles toward 45 Hz. Integrating the frequency, rather than
        // multiplying it by t, keeps the waveform continuous while the pitch falls.
        const auto phase = twoPi * (45.0 * t + 100.0 * sweepTime * (1.0 - std::exp (-t / sweepTime)));
        const auto body = std::sin (phase) * std::exp (-t / 0.18);
        const auto click = std::sin (twoPi * 2100.0 * t) * std::exp (-t / 0.002);
        return 0.55 * body + 0.08 * click;
    }

    double bass (double frequency, double t, double noteLength) noexcept
    {
        // A softened sawtooth: ten harmonics, falling faster than 1/n.
        double wave = 0.0;

        // Harmonic n is weighted 1/(n·(1 + 0.15n)): n = 1 gives about 0.87 and n = 10 gives 0.04,
        // so the upper partials fade faster than a plain sawtooth's 1/n.
        for (int harmonic = 1; harmonic <= 10; ++harmonic)
            wave += std::sin (twoPi * frequency * harmonic * t) / (harmonic * (1.0 + 0.15 * harmonic));

        const auto attack = std::min (1.0, t / 0.004);
        // release reaches zero at the end of the note and goes negative past it, which the max in
        // the return clamps. With a 0.25 s note it starts falling 15 ms before the end.
        const auto release = std::min (1.0, (noteLength - t) / 0.015);
        const auto decay = 0.55 + 0.45 * std::exp (-t / 0.08);
        return 0.2 * wave * attack * std::max (0.0, release) * decay;
    }

    double padVoice (double frequency, double t) noexcept
    {
        return std::sin (twoPi * frequency * t) + 0.35 * std::sin (twoPi * 2.0 * frequency * t)
             + 0.15 * std::sin (twoPi * 3.0 * frequency * t);
    }
}

DemoSignal::DemoSignal()
    : juce::AudioFormatReader (nullptr, "Orbel demo")
{
    sampleRate = rate;
    bitsPerSample = 24;
    lengthInSamples = (juce::int64) (rate * seconds);
    numChannels = 2;
    usesFloatingPointData = true;
}

std::pair<float, float> DemoSignal::frameAt (juce::int64 index) const noexcept
{
    const auto t = (double) index / rate;
    // frameAt is public, so an index past the end (t of 8 s or more) still maps to the last chord
    // rather than indexing past the array.
    const auto barIndex = juce::jlimit (0, (int) progression.size() - 1, (int) (t / bar));
    const auto& chord = progression[(size_t) barIndex];
    const auto inBar = t - barIndex * bar;

    const auto inBeat = std::fmod (t, beat);
    const auto eighth = beat / 2.0;
    // An eighth lasts 0.25 s, so a bar holds exactly eight of them. The modulo only matters in the
    // clamped last bar, where inBar can exceed one bar.
    const auto eighthIndex = (int) (inBar / eighth) % (int) bassPattern.size();
    const auto inEighth = std::fmod (inBar, eighth);

    // The kick restarts on every beat, and the bass restarts on every eighth at the root times the
    // pattern step. In the A minor bar, step 2 gives 55 × 2 = 110 Hz.
    const auto mono = kick (inBeat) + bass (chord.bassRoot * bassPattern[(size_t) eighthIndex], inEighth, eighth);

    // The chord swells in and out with each bar; each note's two voices are detuned by about
    // five cents, one per side, which makes it wide.
    const auto swell = std::min (1.0, inBar / 0.15) * std::min (1.0, (bar - inBar) / 0.15);
    double left = 0.0, right = 0.0;

    for (auto note : chord.notes)
    {
        // Factors of 0.997 and 1.003 put the two sides about five cents either way of the note.
        left += padVoice (note * 0.997, t);
        right += padVoice (note * 1.003, t);
    }

    const auto padGain = 0.045 * swell;
    // This is a linear fade over the last 0.4 s: at t = 7.8 s the gain is 0.5, and it reaches 0 at
    // the end.
    const auto fadeOut = std::min (1.0, (seconds - t) / 0.4);

    return { (float) ((mono + padGain * left) * fadeOut), (float) ((mono + padGain * right) * fadeOut) };
}

bool DemoSignal::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                              juce::int64 startSampleInFile, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto index = startSampleInFile + i;
        // Indices at or past lengthInSamples read as silent frames.
        const auto frame = index < lengthInSamples ? frameAt (index) : std::pair<float, float> {};

        // Only the first two destination channels are written; any further channels are left as
        // they were, and null channel pointers are skipped.
        for (int channel = 0; channel < juce::jmin (numDestChannels, 2); ++channel)
            if (auto* destination = destChannels[channel])
                reinterpret_cast<float*> (destination)[startOffsetInDestBuffer + i] = channel == 0 ? frame.first : frame.second;
    }

    return true;
}
