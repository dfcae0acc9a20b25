#pragma once

#include "RenderOptions.h"

// Reads orbel-render's arguments (without the program name). Options take their value as the
// next argument or after "=" (--block 256, --block=256); "--" ends the options, so a file whose
// name starts with "-" can still be rendered.
class CommandLine
{
public:
    // Throws a usage RenderError naming the first problem it finds.
    static RenderOptions parse (const juce::StringArray& arguments);

    static juce::String helpText();
};
