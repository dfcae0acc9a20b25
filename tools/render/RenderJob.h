#pragma once

#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>


// One input rendered to one output with one set of settings: a fresh processor loaded with the
// state, the input checked and opened read-only, the output written safely, and the summary.
class RenderJob
{
public:
    // `state` holds the settings (the processor's own state bytes); `formats` must outlive the job.
    RenderJob (const RenderOptions& options, const juce::MemoryBlock& state, juce::AudioFormatManager& formats);

    // Everything that can be checked without reading or writing audio: the output's format and
    // bit depth, that it is not the input, not a folder and, without --force, does not exist.
    // Throws a usage RenderError. An unset input stands for the demo.
    void check (const FileArgument& input, const FileArgument& output) const;

    struct Outcome
    {
        juce::String summary;
        Renderer::Result result;
        double seconds = 0.0;       // all of it: opening, rendering, writing, committing
    };

    // Throws a RenderError; no output file is left behind then.
    Outcome render (const FileArgument& input, const FileArgument& output) const;

    // The same, with the built-in demo signal as the input.
    Outcome renderDemo (const FileArgument& output) const;

    // Whether each render draws its own progress bar (on a terminal, unless --quiet).
    void showProgress (bool shouldShow) noexcept { progressShown = shouldShow; }

private:
    Outcome run (juce::AudioFormatReader& reader, const juce::String& inputName, const juce::String& inputDescription,
             int inputBits, bool inputIsFloat, const FileArgument& output, juce::int64 startTicks) const;

    const RenderOptions& options;
    const juce::MemoryBlock& state;
    juce::AudioFormatManager& formats;
    bool progressShown = true;
};
