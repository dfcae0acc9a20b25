// What one block of audio costs: the processor at 48 kHz in 512-frame blocks, at its default
// settings, at Drive 5, and driven hard with Relaxed on. "s/frame" is the CPU time per (stereo
// or mono) frame, "realtime" the seconds of audio processed per second of CPU.

#include "plugin/Processor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    // Each iteration covers 512 / 48000, about 10.67 ms of audio, which the realtime counter uses.
    constexpr int blockSize = 512;

    enum class Setting { defaults, drive5, drivenRelaxed };

    template <typename SampleType>
    void processBlock (benchmark::State& state, int numChannels, Setting setting)
    {
        // A fresh processor for each benchmark, so one setting's state never carries into another.
        Processor processor;

        // Both buses go mono before preparing, so the processor prepares for the layout it will
        // run.
        if (numChannels == 1)
            processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } });

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // Defaults leave every parameter as the processor constructs it.
        if (setting == Setting::drive5)
            *processor.driveParam = 5.0f;

        if (setting == Setting::drivenRelaxed)
        {
            *processor.driveParam = 10.0f;
            *processor.relaxedParam = true;
        }

        // A few seconds of music-like input: two tones and a little noise, different per channel.
        const int sourceLength = blockSize * 256;
        // 256 blocks, 131072 frames, about 2.7 s at 48 kHz; buffer holds one block.
        juce::AudioBuffer<SampleType> source (numChannels, sourceLength), buffer (numChannels, blockSize);
        // A fixed seed gives the same noise on every run, so results stay comparable.
        juce::Random random (1);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < sourceLength; ++i)
                source.setSample (ch, i, (SampleType) (0.4 * std::sin (i * (0.0314 + 0.002 * ch))
                                                       + 0.2 * std::sin (i * 0.271) + 0.05 * (random.nextDouble() - 0.5)));

        juce::MidiBuffer midi;
        int position = 0;

        for (auto _ : state)
        {
            // processBlock works in place, so fresh input is copied in each iteration; otherwise
            // processed output would be fed back in.
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, blockSize);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            // sourceLength is a whole number of blocks, so copyFrom never reads past the end;
            // after 256 iterations position returns to 0.
            position = (position + blockSize) % sourceLength;
        }

        // The rate flag divides frames × iterations by the time and kInvert turns it into seconds
        // per frame, e.g. 512 frames in 10 µs gives about 19.5 ns.
        state.counters["s/frame"] = benchmark::Counter ((double) blockSize,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
        // Seconds of audio per second of CPU: a block taking 0.1 ms gives about 107.
        state.counters["realtime"] = benchmark::Counter (blockSize / sampleRate,
                                                         benchmark::Counter::kIsIterationInvariantRate);
    }
}

static void stereoFloatDefaults (benchmark::State& state)          { processBlock<float> (state, 2, Setting::defaults); }
static void stereoFloatDrive5 (benchmark::State& state)            { processBlock<float> (state, 2, Setting::drive5); }
static void stereoFloatDrive10Relaxed (benchmark::State& state)    { processBlock<float> (state, 2, Setting::drivenRelaxed); }
static void monoFloatDefaults (benchmark::State& state)            { processBlock<float> (state, 1, Setting::defaults); }
static void monoFloatDrive10Relaxed (benchmark::State& state)      { processBlock<float> (state, 1, Setting::drivenRelaxed); }
static void stereoDoubleDefaults (benchmark::State& state)         { processBlock<double> (state, 2, Setting::defaults); }
static void stereoDoubleDrive10Relaxed (benchmark::State& state)   { processBlock<double> (state, 2, Setting::drivenRelaxed); }

BENCHMARK (stereoFloatDefaults);
BENCHMARK (stereoFloatDrive5);
BENCHMARK (stereoFloatDrive10Relaxed);
BENCHMARK (monoFloatDefaults);
BENCHMARK (monoFloatDrive10Relaxed);
BENCHMARK (stereoDoubleDefaults);
BENCHMARK (stereoDoubleDrive10Relaxed);

// A custom main so the JUCE initialiser outlives every benchmark run.
int main (int argc, char** argv)
{
    // Parameters expect JUCE's message manager, as in a host.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    // Unknown arguments end the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
