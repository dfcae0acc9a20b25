#include "RenderCommand.h"

#include "CommandLine.h"
#include "ParameterListing.h"
#include "ParameterSetter.h"
#include "PresetLookup.h"
#include "RenderError.h"
#include "ParallelBatch.h"
#include "ProgressBar.h"
#include "RenderJob.h"
#include "SafeOutputFile.h"
#include "SignalCleanup.h"
#include "StateFile.h"

#include "plugin/FactoryPresetState.h"
#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <set>

namespace
{
    struct Job
    {
        FileArgument input;     // unset for the demo
        FileArgument output;
    };

    // The demo shows what the drive stage does; everything else stays at the defaults.
    constexpr const char* demoSetting = "Drive=6";

    // The processor's settings for the whole run: the demo's drive, then --preset or --state,
    // then each --set.
    void configure (Processor& processor, const RenderOptions& options)
    {
        const auto* preset = options.preset.isNotEmpty() ? &PresetLookup::find (options.preset) : nullptr;

        // Settings are checked first, on a scratch processor, so a typo is reported as what it
        // is even when the state file is missing too.
        {
            Processor scratch;
            ParameterSetter check (scratch);

            for (const auto& setting : options.settings)
                check.apply (setting);
        }

        ParameterSetter setter (processor);

        if (options.task == RenderOptions::Task::renderDemo)
            setter.apply (demoSetting);

        if (preset != nullptr)
        {
            // Loaded as a host loads the preset file: through the processor's own state bytes.
            const auto state = FactoryPresetState::bytesFor (*preset);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        if (options.stateIn.isSet())
            StateFile::load (options.stateIn, processor);

        for (const auto& setting : options.settings)
            setter.apply (setting);
    }

    std::vector<Job> jobsFor (const RenderOptions& options)
    {
        std::vector<Job> jobs;

        switch (options.task)
        {
            case RenderOptions::Task::renderOne:
                jobs.push_back ({ options.inputs.front(), options.output });
                break;

            case RenderOptions::Task::renderDemo:
                jobs.push_back ({ {}, options.output });
                break;

            case RenderOptions::Task::renderMany:
            {
                const auto& folder = options.outputFolder;

                if (folder.file.existsAsFile())
                    throw RenderError::usage ((folder.shown + " is a file; --out-dir needs a folder").toStdString());

                std::set<juce::String> names;

                for (const auto& input : options.inputs)
                {
                    if (input.isStandardStream())
                        throw RenderError::usage ("- (standard input) has no name to keep in " + folder.shown.toStdString()
                                                  + "; render it on its own: orbel-render - OUT");

                    const auto name = input.file.getFileName();

                    if (! names.insert (name).second)
                        throw RenderError::usage (("two inputs are called " + name + "; their outputs in "
                                                   + folder.shown + " would collide").toStdString());

                    const auto separator = folder.shown.endsWithChar ('/') ? "" : "/";
                    jobs.push_back ({ input, { folder.shown + separator + name, folder.file.getChildFile (name) } });
                }

                break;
            }

            case RenderOptions::Task::listParameters:
            case RenderOptions::Task::listPresets:
            case RenderOptions::Task::saveStateOnly:
            case RenderOptions::Task::showHelp:
            case RenderOptions::Task::showVersion:
                break;
        }

        return jobs;
    }

    void checkStateOutput (const RenderOptions& options, const std::vector<Job>& jobs)
    {
        if (! options.stateOut.isSet())
            return;

        for (const auto& job : jobs)
            for (const auto* file : { &job.input, &job.output })
                if (file->isSet() && file->file == options.stateOut.file)
                    throw RenderError::usage ((options.stateOut.shown + " is also an audio file of this render; "
                                               "--save-state needs a file of its own").toStdString());

        if (options.stateOut.file.exists() && ! options.force)
            throw RenderError::usage ((options.stateOut.shown + " already exists (use --force to replace it)").toStdString());

        if (! SafeOutputFile::mayReplace (options.stateOut.file))
            throw RenderError::usage ((options.stateOut.shown + " is write-protected or not yours to delete; "
                                       "--force replaces only files you could delete").toStdString());
    }

    void reportError (std::ostream& err, const RenderError& error)
    {
        err << "orbel-render: " << error.what() << std::endl;
    }
}

int RenderCommand::run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    try
    {
        const auto options = CommandLine::parse (arguments);

        if (options.task == RenderOptions::Task::showHelp)
        {
            out << CommandLine::helpText();
            return 0;
        }

        if (options.task == RenderOptions::Task::showVersion)
        {
            out << "orbel-render " << ORBEL_VERSION << std::endl;
            return 0;
        }

        if (options.task == RenderOptions::Task::listPresets)
        {
            out << PresetLookup::listing();
            return 0;
        }

        Processor settings;
        configure (settings, options);

        if (options.task == RenderOptions::Task::listParameters)
        {
            out << ParameterListing::describe (settings);
            return 0;
        }

        juce::MemoryBlock state;
        settings.getStateInformation (state);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        const auto jobs = jobsFor (options);
        RenderJob renderJob (options, state, formats);

        // Every usage error before any file is written.
        for (const auto& job : jobs)
            renderJob.check (job.input, job.output);

        checkStateOutput (options, jobs);

        // Summaries share standard output with nothing but themselves; when the audio goes
        // there, they go to standard error.
        auto& summaries = options.output.isStandardStream() ? err : out;
        auto status = 0, rendered = 0;

        const auto renderOne = [&] (const Job& job)
        {
            try
            {
                const auto outcome = job.input.isSet() ? renderJob.render (job.input, job.output)
                                                       : renderJob.renderDemo (job.output);

                if (! options.quiet)
                    summaries << outcome.summary << std::flush;

                return 0;
            }
            catch (const RenderError& error)
            {
                reportError (err, error);
                return error.exitStatus();
            }
        };

        static_assert (RenderOptions::maxJobs <= SignalCleanup::maxWorkers, "every worker must be stoppable");
        const auto width = juce::jmin ((int) jobs.size(), options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());

        if (width > 1)
        {
            // One progress display for the whole batch, counting files.
            ProgressBar progressBar (juce::String (jobs.size()) + " files", ! options.quiet && ProgressBar::standardErrorIsATerminal());
            renderJob.showProgress (false);
            progressBar.update (0, (juce::int64) jobs.size());

            const auto statuses = ParallelBatch::run ((int) jobs.size(), width,
                                                      [&] (int index) { return renderOne (jobs[(size_t) index]); },
                                                      [&] (int done) { progressBar.update (done, (juce::int64) jobs.size()); });

            for (auto jobStatus : statuses)
            {
                status = juce::jmax (status, jobStatus);
                rendered += jobStatus == 0 ? 1 : 0;
            }
        }
        else
        {
            for (const auto& job : jobs)
            {
                const auto jobStatus = renderOne (job);
                status = juce::jmax (status, jobStatus);
                rendered += jobStatus == 0 ? 1 : 0;
            }
        }

        // The settings are written once they have proved themselves in a render (or when
        // writing them is all there is to do).
        if (options.stateOut.isSet() && (rendered > 0 || jobs.empty()))
            StateFile::save (options.stateOut, settings, options.force);

        return status;
    }
    catch (const RenderError& error)
    {
        reportError (err, error);
        return error.exitStatus();
    }
}
