#include "RenderJob.h"

#include "AudioInput.h"
#include "DemoSignal.h"
#include "OutputFormat.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RenderSummary.h"
#include "Renderer.h"
#include "SafeOutputFile.h"

#include "look/NeedlePosition.h"
#include "plugin/Processor.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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

    // Workers of a batch may get here at the same moment: a folder that another one has just
    // made is as good as one made here.
    void createFolder (const FileArgument& folder)
    {
        if (folder.file.isDirectory())
            return;

        const auto parent = folder.file.getParentDirectory();

        if (! parent.isDirectory())
            createFolder ({ parent.getFullPathName(), parent });

        if (::mkdir (folder.file.getFullPathName().toRawUTF8(), 0777) != 0 && ! (errno == EEXIST && folder.file.isDirectory()))
            throw RenderError::io ("can't create the folder " + folder.shown.toStdString() + ": " + std::strerror (errno));
    }

    // Standard output gets the whole file at once, when it is complete: a failed render writes
    // nothing there.
    void writeToStandardOutput (const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        auto left = bytes.getSize();

        while (left > 0)
        {
            const auto written = ::write (STDOUT_FILENO, data, left);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                throw RenderError::io ("can't write standard output: " + std::string (std::strerror (written < 0 ? errno : EIO)));

            data += written;
            left -= (size_t) written;
        }
    }
}

RenderJob::RenderJob (const RenderOptions& renderOptions, const juce::MemoryBlock& stateToUse, juce::AudioFormatManager& formatManager)
    : options (renderOptions), state (stateToUse), formats (formatManager)
{
}

void RenderJob::check (const FileArgument& input, const FileArgument& output) const
{
    if (output.isStandardStream())
    {
        OutputFormat::forFile (output, options.bitDepth, formats, options.streamFormat);
        return;
    }

    if (input.isSet() && ! input.isStandardStream() && isSameFile (input.file, output.file))
        throw RenderError::usage ((output.shown + " is the input file; Orbel never writes over its input").toStdString());

    if (output.file.isDirectory())
        throw RenderError::usage ((output.shown + " is a folder; give a file name, or use --out-dir").toStdString());

    OutputFormat::forFile (output, options.bitDepth, formats, options.streamFormat);

    if (output.file.exists() && ! options.force)
        throw RenderError::usage ((output.shown + " already exists (use --force to replace it)").toStdString());

    if (output.file.exists() && ! SafeOutputFile::mayReplace (output.file))
        throw RenderError::usage ((output.shown + " is write-protected or not yours to delete; --force replaces only files you could delete").toStdString());
}

RenderJob::Outcome RenderJob::render (const FileArgument& input, const FileArgument& output) const
{
    const auto startTicks = juce::Time::getHighResolutionTicks();
    check (input, output);
    auto audio = AudioInput::open (input, formats);
    auto& reader = audio->getReader();
    return run (reader, input.nameAsInput(), audio->describe(), (int) reader.bitsPerSample, reader.usesFloatingPointData,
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
    const auto format = OutputFormat::forFile (output, options.bitDepth, formats, options.streamFormat);
    const auto bits = format.bitsFor (inputBits, inputIsFloat);

    Processor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    // Markers, loops and broadcast data only mean something to the same kind of file.
    const auto sameFormat = reader.getFormatName() == format.getFormat().getFormatName();

    // Declared before the writer, so the writer (which owns the stream) is gone before the file
    // is committed or, on any failure, removed.
    // The folder of a batch appears with its first file.
    if (options.task == RenderOptions::Task::renderMany)
        createFolder (options.outputFolder);

    const auto toStandardOutput = output.isStandardStream();
    juce::MemoryBlock standardOutputBytes;
    std::optional<SafeOutputFile> file;
    std::unique_ptr<juce::OutputStream> stream;

    if (toStandardOutput)
    {
        stream = std::make_unique<juce::MemoryOutputStream> (standardOutputBytes, false);
    }
    else
    {
        file.emplace (output, options.force);
        stream = file->takeStream();
    }

    auto writer = format.createWriter (stream, reader.sampleRate, numChannels, bits,
                                       sameFormat ? reader.metadataValues : juce::StringPairArray());

    Renderer::Result result;

    {
        ProgressBar progressBar (inputName, progressShown && ! options.quiet && ProgressBar::standardErrorIsATerminal());
        Renderer renderer (processor, { options.blockSize, options.doublePrecision, ! options.keepLatency });

        try
        {
            result = renderer.render (reader, *writer, { inputName, output.nameAsOutput() },
                                      [&] (juce::int64 done, juce::int64 total) { progressBar.update (done, total); });
        }
        catch (const RenderError& error)
        {
            // A failed write is reported with the system's reason (a full disk, say) if there is one.
            writer.reset();

            if (error.getKind() == RenderError::Kind::io && file.has_value())
                file->throwIfFailed();

            throw;
        }
    }

    writer.reset();

    if (toStandardOutput)
        writeToStandardOutput (standardOutputBytes);
    else
        file->commit();

    RenderSummary::Details details;
    details.inputName = inputName;
    details.outputName = output.nameAsOutput();
    details.sampleRate = reader.sampleRate;
    details.numChannels = numChannels;
    details.lengthInSamples = reader.lengthInSamples;
    details.inputDescription = inputDescription;
    details.outputDescription = format.describe (bits);
    details.meterMode = processor.vuModeParam->getCurrentChoiceName();
    details.needlePosition = NeedlePosition::forMeterValue (result.meterValue, processor.vuModeParam->getIndex());
    details.latencyKept = options.keepLatency;
    details.result = result;
    details.seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
    return { RenderSummary::describe (details), result, details.seconds };
}
