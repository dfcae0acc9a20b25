#include "RenderJob.h"

#include "DemoSignal.h"
#include "OutputFormat.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RenderSummary.h"
#include "Renderer.h"
#include "SafeOutputFile.h"

#include "plugin/Processor.h"

#include <sys/stat.h>

namespace
{
    [[noreturn]] void ioFailure (const FileArgument& file, const juce::String& reason)
    {
        throw RenderError::io ((file.shown + " " + reason).toStdString());
    }

    // The same file under any spelling: the same path once "." and ".." are gone, or, when both
    // exist, the same inode (symbolic and hard links included).
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

        struct stat first {}, second {};
        return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
            && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    juce::String describeInput (const juce::AudioFormatReader& reader)
    {
        const auto name = reader.getFormatName().upToFirstOccurrenceOf (" file", false, false).replace ("Ogg-Vorbis", "Ogg Vorbis");

        if (name == "Ogg Vorbis")
            return name;

        return (reader.usesFloatingPointData ? juce::String (reader.bitsPerSample) + "-bit float"
                                             : juce::String (reader.bitsPerSample) + "-bit") + " " + name;
    }

    std::unique_ptr<juce::AudioFormatReader> openInput (const FileArgument& input, juce::AudioFormatManager& formats)
    {
        const auto& file = input.file;

        if (file.isDirectory())
            ioFailure (input, "is a folder, not an audio file");

        if (! file.existsAsFile())
            ioFailure (input, "does not exist");

        {
            juce::FileInputStream probe (file);

            if (probe.failedToOpen())
                ioFailure (input, "can't be read: " + probe.getStatus().getErrorMessage());
        }

        if (file.getSize() == 0)
            ioFailure (input, "is empty");

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            ioFailure (input, "is not a WAV, AIFF, FLAC or Ogg Vorbis file, or it is damaged");

        if (reader->numChannels > 2)
            ioFailure (input, "has " + juce::String (reader->numChannels) + " channels; Orbel takes mono or stereo files");

        if (reader->numChannels == 0 || reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0)
            ioFailure (input, "holds no audio");

        return reader;
    }
}

RenderJob::RenderJob (const RenderOptions& renderOptions, const juce::MemoryBlock& stateToUse, juce::AudioFormatManager& formatManager)
    : options (renderOptions), state (stateToUse), formats (formatManager)
{
}

void RenderJob::check (const FileArgument& input, const FileArgument& output) const
{
    if (input.isSet() && isSameFile (input.file, output.file))
        throw RenderError::usage ((output.shown + " is the input file; Orbel never writes over its input").toStdString());

    if (output.file.isDirectory())
        throw RenderError::usage ((output.shown + " is a folder; give a file name, or use --out-dir").toStdString());

    OutputFormat::forFile (output, options.bitDepth, formats);

    if (output.file.exists() && ! options.force)
        throw RenderError::usage ((output.shown + " already exists (use --force to replace it)").toStdString());
}

RenderJob::Outcome RenderJob::render (const FileArgument& input, const FileArgument& output) const
{
    const auto startTicks = juce::Time::getHighResolutionTicks();
    check (input, output);
    auto reader = openInput (input, formats);
    return run (*reader, input.shown, describeInput (*reader), (int) reader->bitsPerSample, reader->usesFloatingPointData,
                output, startTicks);
}

RenderJob::Outcome RenderJob::renderDemo (const FileArgument& output) const
{
    const auto startTicks = juce::Time::getHighResolutionTicks();
    check ({}, output);
    DemoSignal demo;
    // Synthesised in float, but written like a 24-bit recording unless --bits says otherwise.
    return run (demo, "demo signal", "synthesised", 24, false, output, startTicks);
}

RenderJob::Outcome RenderJob::run (juce::AudioFormatReader& reader, const juce::String& inputName, const juce::String& inputDescription,
                                   int inputBits, bool inputIsFloat, const FileArgument& output, juce::int64 startTicks) const
{
    const auto numChannels = (int) reader.numChannels;
    const auto format = OutputFormat::forFile (output, options.bitDepth, formats);
    const auto bits = format.bitsFor (inputBits, inputIsFloat);

    Processor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    // Markers, loops and broadcast data only mean something to the same kind of file.
    const auto sameFormat = reader.getFormatName() == format.getFormat().getFormatName();

    // Declared before the writer, so the writer (which owns the stream) is gone before the file
    // is committed or, on any failure, removed.
    SafeOutputFile file (output, options.force);
    auto stream = file.takeStream();
    auto writer = format.createWriter (stream, reader.sampleRate, numChannels, bits,
                                       sameFormat ? reader.metadataValues : juce::StringPairArray());

    Renderer::Result result;

    {
        ProgressBar progressBar (inputName, ! options.quiet && ProgressBar::standardErrorIsATerminal());
        Renderer renderer (processor, { options.blockSize, options.doublePrecision, ! options.keepLatency });

        try
        {
            result = renderer.render (reader, *writer, { inputName, output.shown },
                                      [&] (juce::int64 done, juce::int64 total) { progressBar.update (done, total); });
        }
        catch (const RenderError& error)
        {
            // A failed write is reported with the system's reason (a full disk, say) if there is one.
            writer.reset();

            if (error.getKind() == RenderError::Kind::io)
                file.throwIfFailed();

            throw;
        }
    }

    writer.reset();
    file.commit();

    RenderSummary::Details details;
    details.inputName = inputName;
    details.outputName = output.shown;
    details.sampleRate = reader.sampleRate;
    details.numChannels = numChannels;
    details.lengthInSamples = reader.lengthInSamples;
    details.inputDescription = inputDescription;
    details.outputDescription = format.describe (bits);
    details.meterMode = processor.vuModeParam->getCurrentChoiceName();
    details.latencyKept = options.keepLatency;
    details.result = result;
    details.seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
    return { RenderSummary::describe (details), result, details.seconds };
}
