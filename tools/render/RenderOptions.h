#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A file named on the command line: the file itself, and the name as the user typed it, which is
// what messages show.
struct FileArgument
{
    juce::String shown;
    juce::File file;

    static FileArgument fromCommandLine (const juce::String& typed)
    {
        return { typed, juce::File::getCurrentWorkingDirectory().getChildFile (typed) };
    }

    bool isSet() const { return shown.isNotEmpty(); }
};

// Everything the command line asks for, checked for form but not yet against any file.
struct RenderOptions
{
    enum class Task
    {
        renderOne,          // IN OUT
        renderMany,         // --out-dir DIR IN...
        renderDemo,         // --demo OUT
        listParameters,     // --list-params
        listPresets,        // --list-presets
        saveStateOnly,      // --save-state FILE, nothing to render
        showHelp,
        showVersion
    };

    enum class BitDepth
    {
        asInput,
        int16,
        int24,
        float32
    };

    Task task = Task::showHelp;

    std::vector<FileArgument> inputs;
    FileArgument output;        // renderOne, renderDemo
    FileArgument outputFolder;  // renderMany

    BitDepth bitDepth = BitDepth::asInput;
    std::vector<juce::String> settings;     // "ID=value", applied in order after the state
    FileArgument stateIn, stateOut;
    juce::String preset;                    // a factory preset's name, in place of stateIn

    bool doublePrecision = false;
    int blockSize = 512;
    bool keepLatency = false;
    bool quiet = false;
    bool force = false;

    static constexpr int maxBlockSize = 65536;
};
