/*
 * Drives one offline render. render() first uses prepare() to set the processor's layout,
 * precision, rate and block size, then runs the block loop in renderIn for the chosen sample type.
 * renderIn reads each block into a float buffer and copies it into a double buffer when rendering
 * in double precision. It then times processBlock, copies the result back and writes it either as
 * floats or as integers through SampleQuantiser. Level statistics, clip counts and the number of
 * written samples build up in one Result, and the processor's meter value is read once the loop
 * has ended.
 */
#include "Renderer.h"

#include "RenderError.h"
#include "SampleQuantiser.h"


#include <optional>
#include <type_traits>

Renderer::Renderer (Processor& processorToUse, Settings settingsToUse)
    : processor (processorToUse), settings (settingsToUse)
{
    jassert (settings.blockSize > 0);
}

void Renderer::prepare (int numChannels, double sampleRate)
{
    // Any count other than 1 gets stereo; render's assertion limits the count to one or two.
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    if (! processor.setBusesLayout ({ { layout }, { layout } }))
        throw RenderError::io ("the processor does not accept " + juce::String (numChannels).toStdString() + " channels");

    processor.setProcessingPrecision (settings.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                               : juce::AudioProcessor::singlePrecision);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, settings.blockSize);
    processor.prepareToPlay (sampleRate, settings.blockSize);

    // Runs after prepareToPlay, so each render starts its noise and drift from the fixed noiseSeed
    // and driftSeed.
    processor.seedRandomSources (noiseSeed, driftSeed);
}

Renderer::Result Renderer::render (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const Names& names,
                                   const Progress& progress)
{
    jassert (reader.numChannels == 1 || reader.numChannels == 2);
    jassert (writer.getNumChannels() == (int) reader.numChannels);

    prepare ((int) reader.numChannels, reader.sampleRate);

    Result result;

    if (settings.doublePrecision)
        result = renderIn<double> (reader, writer, names, progress);
    else
        result = renderIn<float> (reader, writer, names, progress);

    processor.releaseResources();
    return result;
}

template <typename Sample>
Renderer::Result Renderer::renderIn (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const Names& names,
                                     const Progress& progress)
{
    const auto numChannels = (int) reader.numChannels;
    const auto blockSize = settings.blockSize;
    const auto inputLength = reader.lengthInSamples;

    // The processor holds back `latency` samples; run that much silence after the end so the
    // last input samples come out, then either drop the delay at the start or keep it.
    const auto latency = (juce::int64) juce::jmax (0, processor.getLatencySamples());
    // For example, 1000 input samples and a latency of 64 give 1064 processed samples, with 64
    // skipped: the file gets 1000 samples, or 1064 when compensation is off.
    const auto processedLength = inputLength + latency;
    const auto skip = settings.compensateLatency ? latency : 0;

    // The files' side is always float; in double precision the processor works on its own copy.
    juce::AudioBuffer<float> io (numChannels, blockSize);
    std::optional<juce::AudioBuffer<double>> doubleBuffer;

    if constexpr (std::is_same_v<Sample, double>)
        doubleBuffer.emplace (numChannels, blockSize);

    auto& work = [&]() -> juce::AudioBuffer<Sample>&
    {
        if constexpr (std::is_same_v<Sample, double>)
            return *doubleBuffer;
        else
            return io;
    }();

    const auto writesFloats = writer.isFloatingPoint();
    const SampleQuantiser quantiser (writesFloats ? 32 : writer.getBitsPerSample());
    // One slice of blockSize ints per channel; a shorter last block uses only the start of each
    // slice.
    juce::HeapBlock<int> integers ((size_t) (numChannels * blockSize));
    // At most two channel pointers are set, so the third entry stays null and ends the list for
    // the writer.
    const int* channelsToWrite[3] = {};
    juce::MidiBuffer midi;

    Result result;

    for (juce::int64 position = 0; position < processedLength; position += blockSize)
    {
        const auto length = (int) juce::jmin ((juce::int64) blockSize, processedLength - position);
        // With 1000 input samples, blocks of 512 and 1064 processed samples: at position 512,
        // length is 512 and fromInput is 488. At 1024, length is 40 and fromInput is 0.
        const auto fromInput = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, inputLength - position);

        // The buffer never grows past blockSize, and reallocation is avoided, so only the last
        // block shrinks it and nothing is allocated.
        io.setSize (numChannels, length, false, false, true);

        if (fromInput > 0 && ! reader.read (&io, 0, fromInput, position, true, true))
            throw RenderError::io ((names.input + " can't be read after sample " + juce::String (position)).toStdString());

        // Silences the part of the block past the end of the input, which feeds the latency tail;
        // when the whole block came from the file, nothing is cleared.
        for (int channel = 0; channel < numChannels; ++channel)
            io.clear (channel, fromInput, length - fromInput);

        // Only real input samples count towards the input levels, never the padding.
        result.input.add (io, 0, fromInput);

        if constexpr (std::is_same_v<Sample, double>)
        {
            work.setSize (numChannels, length, false, false, true);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto* source = io.getReadPointer (channel);
                auto* destination = work.getWritePointer (channel);

                for (int i = 0; i < length; ++i)
                    destination[i] = (double) source[i];
            }
        }

        // Only processBlock is timed, not the reading, conversion or writing around it.
        const auto startTicks = juce::Time::getHighResolutionTicks();
        processor.processBlock (work, midi);
        result.processorSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);

        if constexpr (std::is_same_v<Sample, double>)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto* source = work.getReadPointer (channel);
                auto* destination = io.getWritePointer (channel);

                for (int i = 0; i < length; ++i)
                    destination[i] = (float) source[i];
            }
        }

        // With a skip of 64, the block at position 0 writes from sample 64 (448 samples); every
        // later block writes all of its samples.
        const auto first = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, skip - position);
        const auto toWrite = length - first;

        if (toWrite > 0)
        {
            // Output levels are taken from the processor's own buffer, before any conversion to
            // integers.
            result.output.add (work, first, toWrite);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto* samples = io.getReadPointer (channel, first);

                if (writesFloats)
                {
                    // JUCE's float writers take float data through the same int pointer array, so
                    // no copy is needed.
                    channelsToWrite[channel] = reinterpret_cast<const int*> (samples);
                }
                else
                {
                    auto* destination = integers.get() + channel * blockSize;
                    // Clipped samples are counted across all channels and blocks.
                    result.clippedSamples += quantiser.convert (samples, destination, toWrite);
                    channelsToWrite[channel] = destination;
                }
            }

            if (! writer.write (channelsToWrite, toWrite))
                throw RenderError::io (("can't write " + names.output + ": the " + writer.getFormatName()
                                       + " writer stopped after sample " + juce::String (result.samplesWritten)).toStdString());

            result.samplesWritten += toWrite;
        }

        if (progress)
            progress (juce::jmin (position + length, inputLength), inputLength);
    }

    // Read once, after the last block has been processed.
    result.meterValue = processor.meterValue.load();
    return result;
}
