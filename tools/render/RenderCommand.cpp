/*
 * Carries out one orbel-render command line: parse it, answer help, version and the preset list at
 * once, otherwise build the settings on one Processor, then either list its parameters or snapshot
 * its state bytes for RenderJob to load into each render. Every job and the state output are
 * checked before the batch folder is made, the state saved or any audio written. Errors during
 * setup end the run at the outer catch; an error inside one job is reported and the loop goes on
 * to the next.
 */
#include "RenderCommand.h"

#include "CommandLine.h"
#include "ParameterListing.h"
#include "ParameterSetter.h"
#include "PresetLookup.h"
#include "RenderError.h"
#include "RenderJob.h"
#include "StateFile.h"

#include "plugin/FactoryPresetState.h"
#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <set>

namespace
{
    // One render: where it reads from, and where it writes.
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
        // The preset is looked up before anything else, so an unknown name is reported before any
        // setting or state file is looked at.
        const auto* preset = options.preset.isNotEmpty() ? &PresetLookup::find (options.preset) : nullptr;

        // Settings are checked first, on a scratch processor, so a typo is reported as what it
        // is even when the state file is missing too.
        {
            // The scratch processor is thrown away at the end of this block; only the errors its
            // settings raise matter.
            Processor scratch;
            ParameterSetter check (scratch);

            for (const auto& setting : options.settings)
                check.apply (setting);
        }

        ParameterSetter setter (processor);

        // The demo drive is applied first, so later settings, such as a --set of Drive, take its
        // place.
        if (options.task == RenderOptions::Task::renderDemo)
            setter.apply (demoSetting);

        if (preset != nullptr)
        {
            // Loaded as a host loads the preset file: through the processor's own state bytes.
            const auto state = FactoryPresetState::bytesFor (*preset);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        // The state file comes after the preset, and each --set comes last of all, so a --set has
        // the final word.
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
                // An empty input marks the demo; the render loop tells it apart with isSet.
                jobs.push_back ({ {}, options.output });
                break;

            case RenderOptions::Task::renderMany:
            {
                const auto& folder = options.outputFolder;

                // Only an existing file is refused here; a missing folder is made later, once
                // every check has passed.
                if (folder.file.existsAsFile())
                    throw RenderError::usage ((folder.shown + " is a file; --out-dir needs a folder").toStdString());

                std::set<juce::String> names;

                for (const auto& input : options.inputs)
                {
                    const auto name = input.file.getFileName();

                    // Outputs are named by the input's file name alone, so a/take.wav and
                    // b/take.wav would both become take.wav; the set compares names with case, so
                    // Take.wav and take.wav both pass.
                    if (! names.insert (name).second)
                        throw RenderError::usage (("two inputs are called " + name + "; their outputs in "
                                                   + folder.shown + " would collide").toStdString());

                    // The shown name follows how the folder was typed: "out" gives "out/take.wav",
                    // and "out/" does not gain a second slash.
                    const auto separator = folder.shown.endsWithChar ('/') ? "" : "/";
                    jobs.push_back ({ input, { folder.shown + separator + name, folder.file.getChildFile (name) } });
                }

                break;
            }

            // These tasks render nothing; for saveStateOnly the empty list leaves only the state
            // to be saved.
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

        // The state output may be no input or output of any job; files are compared by path.
        for (const auto& job : jobs)
            for (const auto* file : { &job.input, &job.output })
                if (file->isSet() && file->file == options.stateOut.file)
                    throw RenderError::usage ((options.stateOut.shown + " is also an audio file of this render; "
                                               "--save-state needs a file of its own").toStdString());

        // An existing state file needs --force, as an existing audio file does.
        if (options.stateOut.file.exists() && ! options.force)
            throw RenderError::usage ((options.stateOut.shown + " already exists (use --force to replace it)").toStdString());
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

        // Help, version and the preset list need no processor, so they return before any setting
        // is read or checked.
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

        // Listed after configure, so the values shown are the ones a render would use.
        if (options.task == RenderOptions::Task::listParameters)
        {
            out << ParameterListing::describe (settings);
            return 0;
        }

        // Taken once and shared by every job, each of which loads it into a fresh Processor.
        juce::MemoryBlock state;
        settings.getStateInformation (state);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        const auto jobs = jobsFor (options);
        const RenderJob renderJob (options, state, formats);

        // Every usage error before any file is written.
        for (const auto& job : jobs)
            renderJob.check (job.input, job.output);

        checkStateOutput (options, jobs);

        // The batch folder is made only after every check has passed; a failure here is an I/O
        // error, not a usage error.
        if (options.task == RenderOptions::Task::renderMany && ! options.outputFolder.file.isDirectory())
            if (const auto result = options.outputFolder.file.createDirectory(); result.failed())
                throw RenderError::io (("can't create the folder " + options.outputFolder.shown + ": "
                                        + result.getErrorMessage()).toStdString());

        // The state is saved before any render, so it is written even when some renders fail.
        if (options.stateOut.isSet())
            StateFile::save (options.stateOut, settings, options.force);

        auto status = 0;

        for (const auto& job : jobs)
        {
            try
            {
                const auto outcome = job.input.isSet() ? renderJob.render (job.input, job.output)
                                                       : renderJob.renderDemo (job.output);

                if (! options.quiet)
                    out << outcome.summary << std::flush;
            }
            catch (const RenderError& error)
            {
                reportError (err, error);
                // The highest status wins: a usage error (2) in one job outranks an I/O error (1)
                // in another, and 0 stays only if every job succeeded.
                status = juce::jmax (status, error.exitStatus());
            }
        }

        return status;
    }
    catch (const RenderError& error)
    {
        // Reached for errors raised before the render loop; the run ends with that error's status.
        reportError (err, error);
        return error.exitStatus();
    }
}
