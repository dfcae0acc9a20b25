/*
 * Command-line tool that renders the plug-in panel to a PNG without a display. main applies each
 * ID=VALUE setting to one Processor as it reads it, takes --meter and --scale values, and treats
 * the first other argument as the output path. It then stores the meter value, renders with
 * renderPanel and writes the image. Any bad argument prints a message and the usage text to stderr
 * and exits with 2.
 */
#include "PanelSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    constexpr const char* usage =
        "usage: orbel-snapshot OUTPUT.png [--meter VALUE] [--scale FACTOR] [ID=VALUE ...]\n"
        "\n"
        "Renders the Orbel panel to a PNG without a display.\n"
        "  --meter VALUE   the processor's meter value the needle shows (default 0.06)\n"
        "  --scale FACTOR  pixel density; 1 gives the window's 328 x 449 pixels (default 1)\n"
        "  ID=VALUE        a parameter in its host text, e.g. Drive=6.5 VUmode=Output Bypass=On\n";

    int fail (const juce::String& message)
    {
        std::cerr << "orbel-snapshot: " << message << "\n\n" << usage;
        return 2;
    }
}

int main (int argc, char** argv)
{
    // Keeps JUCE's GUI subsystems set up for all of main, which the editor built in renderPanel
    // needs.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        // No arguments is an error, but asking for help succeeds.
        return args.isEmpty() ? 2 : 0;
    }

    Processor processor;
    auto meter = 0.06;
    auto scale = 1.0f;
    juce::String output;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--meter" || arg == "--scale")
        {
            if (i + 1 >= args.size())
                return fail (arg + " needs a value");

            const auto value = args[++i];

            // Screens characters only; the parse below reads as much as forms a number.
            if (! value.containsOnly ("0123456789.-+eE") || value.isEmpty())
                return fail (arg + " needs a number, got \"" + value + "\"");

            if (arg == "--meter")
                meter = value.getDoubleValue();
            else
                scale = value.getFloatValue();
        }
        else if (arg.contains ("="))
        {
            // Settings take effect at once, so a repeated ID keeps its last value.
            const auto error = applySetting (processor, arg);

            if (error.isNotEmpty())
                return fail (error);
        }
        else if (output.isEmpty())
        {
            output = arg;
        }
        else
        {
            return fail ("unexpected argument \"" + arg + "\"");
        }
    }

    if (output.isEmpty())
        return fail ("no output file");

    // A scale of 2, for example, gives 656 x 898 pixels.
    if (! (scale > 0.0f && scale <= 8.0f))
        return fail ("the scale must be above 0 and at most 8");

    // Stored before rendering so the editor's first timer tick shows it.
    processor.meterValue.store (meter);
    const auto image = renderPanel (processor, scale);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (output);
    // FileOutputStream appends to an existing file, so the old one is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return fail ("cannot write " + file.getFullPathName());

    return 0;
}
