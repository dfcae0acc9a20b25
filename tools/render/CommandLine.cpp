/*
 * Turns the argument list into RenderOptions. Every mistake is thrown as a usage RenderError that
 * points to --help. The parse loop first sorts arguments into options and positional names.
 * Options may take values attached with "=" or given as the next argument. Afterwards, a fixed
 * order of checks chooses a single task and refuses combinations that would be ignored: help,
 * version, the preset/state clash, the two listings, demo, out-dir, state-only, and finally one
 * input and one output.
 */
#include "CommandLine.h"

#include "RenderError.h"

namespace
{
    const juce::String seeHelp = " (see orbel-render --help)";

    [[noreturn]] void fail (const juce::String& message)
    {
        throw RenderError::usage ((message + seeHelp).toStdString());
    }

    RenderOptions::BitDepth parseBitDepth (const juce::String& text)
    {
        if (text == "16")
            return RenderOptions::BitDepth::int16;

        if (text == "24")
            return RenderOptions::BitDepth::int24;

        // "32f" and "32float" are accepted in any case, while "16" and "24" must match exactly.
        if (text.equalsIgnoreCase ("32f") || text.equalsIgnoreCase ("32float"))
            return RenderOptions::BitDepth::float32;

        fail ("--bits takes 16, 24 or 32f, not \"" + text + "\"");
    }

    int parseBlockSize (const juce::String& text)
    {
        const auto trimmed = text.trim();

        // Only digits are allowed after trimming, so "-5", "+5" and "1e3" fail. Nine digits at
        // most keep getIntValue within int range, so "99999999999" is refused by its length rather
        // than wrapping around.
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9
            || trimmed.getIntValue() < 1 || trimmed.getIntValue() > RenderOptions::maxBlockSize)
            fail ("--block takes a whole number of samples from 1 to "
                  + juce::String (RenderOptions::maxBlockSize) + ", not \"" + text + "\"");

        return trimmed.getIntValue();
    }

    // Walks the arguments, handing out option values whether they are attached with "=" or follow.
    class ArgumentCursor
    {
    public:
        explicit ArgumentCursor (const juce::StringArray& args) : arguments (args) {}

        bool atEnd() const { return index >= arguments.size(); }

        juce::String next() { return arguments[index++]; }

        juce::String valueFor (const juce::String& option, const juce::String& attached, bool hasAttached)
        {
            // A separate value is taken even when it starts with "-", so "--out-dir -" names
            // standard output. By the same rule, "--preset -q" makes "-q" the preset name.
            const auto value = hasAttached ? attached : (atEnd() ? juce::String() : next());

            if (value.isEmpty())
                fail (option + " needs a value");

            return value;
        }

    private:
        const juce::StringArray& arguments;
        int index = 0;
    };
}

RenderOptions CommandLine::parse (const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray positional;
    bool listParameters = false, listPresets = false, help = false, version = false;
    FileArgument demoOutput;

    ArgumentCursor cursor (arguments);
    bool optionsEnded = false;

    while (! cursor.atEnd())
    {
        const auto argument = cursor.next();

        // A lone "-" is a file name, meaning standard input or output. After "--", names that
        // start with "-" are taken as files too.
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Only long options accept "=". "--bits=24" gives option "--bits" with value "24", and
        // "--bits=" gives an empty value that valueFor refuses. "-q=1" matches no option.
        const auto hasAttached = argument.startsWith ("--") && argument.containsChar ('=');
        const auto option = hasAttached ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        const auto attached = hasAttached ? argument.fromFirstOccurrenceOf ("=", false, false) : juce::String();
        const auto value = [&] { return cursor.valueFor (option, attached, hasAttached); };
        const auto noValue = [&]
        {
            if (hasAttached)
                fail (option + " takes no value");
        };

        if (option == "--set")
        {
            const auto setting = value();

            if (! setting.containsChar ('='))
                fail ("--set takes ID=value, for example --set Drive=6.5, not \"" + setting + "\"");

            // The settings are kept as typed and in order, so a later --set for the same ID comes
            // after an earlier one.
            options.settings.push_back (setting);
        }
        else if (option == "--out-dir")        options.outputFolder = FileArgument::fromCommandLine (value());
        else if (option == "--bits")           options.bitDepth = parseBitDepth (value());
        else if (option == "--block")          options.blockSize = parseBlockSize (value());
        else if (option == "--state")          options.stateIn = FileArgument::fromCommandLine (value());
        else if (option == "--save-state")     options.stateOut = FileArgument::fromCommandLine (value());
        else if (option == "--preset")         options.preset = value();
        else if (option == "--list-presets")   { noValue(); listPresets = true; }
        else if (option == "--demo")           demoOutput = FileArgument::fromCommandLine (value());
        else if (option == "--double")         { noValue(); options.doublePrecision = true; }
        else if (option == "--keep-latency")   { noValue(); options.keepLatency = true; }
        else if (option == "--quiet" || option == "-q")  { noValue(); options.quiet = true; }
        else if (option == "--force" || option == "-f")  { noValue(); options.force = true; }
        else if (option == "--list-params")    { noValue(); listParameters = true; }
        else if (option == "--help" || option == "-h")   { noValue(); help = true; }
        else if (option == "--version")        { noValue(); version = true; }
        else
            fail ("unknown option " + option);
    }

    // Help and version win over every other option, and over the checks below, so "--help" with a
    // wrong combination still shows the help.
    if (help)
    {
        options.task = RenderOptions::Task::showHelp;
        return options;
    }

    if (version)
    {
        options.task = RenderOptions::Task::showVersion;
        return options;
    }

    // A preset and a state file each set every parameter; taking both would silently drop one.
    if (options.preset.isNotEmpty() && options.stateIn.isSet())
        fail ("--preset and --state both give all the settings; use one of them (and --set for changes)");

    if (listPresets)
    {
        // Listing while also naming files or a folder would ignore them silently, so it is
        // refused.
        if (! positional.isEmpty() || demoOutput.isSet() || options.outputFolder.isSet())
            fail ("--list-presets renders nothing; leave out the audio files");

        options.task = RenderOptions::Task::listPresets;
        return options;
    }

    if (listParameters)
    {
        if (! positional.isEmpty() || demoOutput.isSet() || options.outputFolder.isSet())
            fail ("--list-params renders nothing; leave out the audio files");

        options.task = RenderOptions::Task::listParameters;
        return options;
    }

    if (demoOutput.isSet())
    {
        if (! positional.isEmpty() || options.outputFolder.isSet())
            fail ("--demo makes its own input; leave out the other audio files");

        options.task = RenderOptions::Task::renderDemo;
        options.output = demoOutput;
        return options;
    }

    // With --out-dir, every positional name is an input, and none of them is an output.
    if (options.outputFolder.isSet())
    {
        if (positional.isEmpty())
            fail ("--out-dir needs at least one input file after it");

        options.task = RenderOptions::Task::renderMany;

        for (const auto& typed : positional)
            options.inputs.push_back (FileArgument::fromCommandLine (typed));

        return options;
    }

    // With no audio files, only --save-state leaves anything to do, so the state is written
    // without rendering.
    if (positional.isEmpty())
    {
        if (options.stateOut.isSet())
        {
            options.task = RenderOptions::Task::saveStateOnly;
            return options;
        }

        fail ("no input file; usage: orbel-render IN OUT [options]");
    }

    if (positional.size() == 1)
        fail ("no output file after " + positional[0] + "; usage: orbel-render IN OUT [options]");

    if (positional.size() > 2)
        fail ("more than one input and output; to render several files use --out-dir DIR IN...");

    options.task = RenderOptions::Task::renderOne;
    options.inputs.push_back (FileArgument::fromCommandLine (positional[0]));
    options.output = FileArgument::fromCommandLine (positional[1]);
    return options;
}

juce::String CommandLine::helpText()
{
    // Every option named here is one that parse accepts, so this text and the parse loop must
    // change together.
    return R"(orbel-render: runs Orbel over audio files, exactly as the plug-in sounds in a host.

Usage:
  orbel-render IN OUT [options]            render one file
  orbel-render --out-dir DIR IN... [opts]  render many files into DIR, keeping their names
  orbel-render --demo OUT [options]        render a built-in demo signal
  orbel-render --list-params [options]     show the parameters, their ranges and values
  orbel-render --list-presets              show the factory presets and what each is for

Files: WAV, AIFF, FLAC and Ogg Vorbis in; OUT's extension (.wav .aif .aiff .flac .ogg)
chooses the format out. Sample rate and channels (mono or stereo) are kept.

Settings:
  --set ID=value     a parameter in the units a host shows, e.g. --set Drive=6.5
                     --set Trim=-3dB --set Relaxed=on --set VUmode="RMS Difference Out-In"
                     (repeatable; applied last, in the order given)
  --state FILE       start from a saved state
  --preset NAME      start from a factory preset instead, e.g. --preset "bus glue"
                     (names are not case-sensitive; a preset sets all nine parameters, so
                     give --preset or --state, not both; --set changes it further)
  --save-state FILE  write the state used (the plug-in's own state bytes)

Output:
  --bits 16|24|32f   bit depth (default: that of the input)
  --keep-latency     keep the plug-in's 4-sample delay (default: compensated, so the
                     output lines up with the input sample for sample)
  --force, -f        replace an existing output file

Processing:
  --double           double-precision processing (default: single, like most hosts)
  --block N          samples per processing block, 1 to 65536 (default 512)

Messages:
  --quiet, -q        no summary and no progress bar
  --help, -h         this text;  --version  the version

Exit status: 0 done, 2 command-line error, 1 a file could not be read or written,
128 + the signal when interrupted. A failed or interrupted render never leaves a partial
output file behind.
)";
}
