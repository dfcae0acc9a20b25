#include "tools/render/RenderJob.h"

#include <benchmark/benchmark.h>

#include <cmath>

// A minute of stereo audio at 48 kHz rendered file to file, exactly as orbel-render does it:
// open and read the input, run the processor, convert, write through the temporary file, sync
// and rename. Reported: the speed as a multiple of real time ("x_realtime") and the share of the
// wall time spent outside processBlock ("outside_processor").

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double seconds = 60.0;

    // Written once per run of the program: chords and noise at a moderate level, 24-bit.
    const juce::File& inputFile()
    {
        static const auto file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orbel-render-benchmark-input.wav");
            const auto numSamples = (int) (sampleRate * seconds);
            juce::AudioBuffer<float> buffer (2, numSamples);
            juce::Random random (1);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto t = i / sampleRate;
                    auto x = 0.0;

                    for (auto frequency : { 110.0, 164.8, 220.0, 277.2 })
                        x += 0.12 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (1.0 + 0.002 * channel) * t);

                    buffer.setSample (channel, i, (float) (x + 0.02 * (random.nextDouble() * 2.0 - 1.0)));
                }

            f.deleteFile();
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (f), sampleRate, 2, 24, {}, 0));
            writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
            return f;
        }();

        return file;
    }

    void renderMinute (benchmark::State& state, const char* outputName, bool doublePrecision)
    {
        const auto input = FileArgument { "input.wav", inputFile() };
        const auto output = FileArgument { outputName, inputFile().getSiblingFile (outputName) };

        RenderOptions options;
        options.force = true;
        options.quiet = true;
        options.doublePrecision = doublePrecision;

        juce::MemoryBlock defaults;
        {
            Processor processor;
            processor.getStateInformation (defaults);
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const RenderJob job (options, defaults, formats);

        double total = 0.0, inProcessor = 0.0;

        for (auto _ : state)
        {
            const auto outcome = job.render (input, output);
            total += outcome.seconds;
            inProcessor += outcome.result.processorSeconds;
        }

        output.file.deleteFile();
        state.counters["x_realtime"] = total > 0.0 ? seconds * (double) state.iterations() / total : 0.0;
        state.counters["outside_processor"] = total > 0.0 ? (total - inProcessor) / total : 0.0;
    }
}

BENCHMARK_CAPTURE (renderMinute, wav24_float, "output.wav", false)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderMinute, wav24_double, "output.wav", true)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderMinute, flac24_float, "output.flac", false)->Unit (benchmark::kMillisecond)->UseRealTime();
