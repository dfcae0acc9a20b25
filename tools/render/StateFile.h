#pragma once

#include "RenderOptions.h"

#include "plugin/Processor.h"

// State files hold exactly the bytes the processor's getStateInformation gives a host, so a state
// saved here loads in a host and the other way round.
class StateFile
{
public:
    // A state is a few hundred bytes; anything much larger is not one and is not read at all.
    static constexpr juce::int64 maxBytes = 64 * 1024;

    // Throws an I/O RenderError if the file cannot be read or holds no usable Orbel state, and
    // at once, without opening it, if it is not a regular file of at most maxBytes.
    static void load (const FileArgument& file, Processor& processor);

    // Written safely (complete or not at all). Throws a usage RenderError if the file exists and
    // replaceExisting is false, an I/O RenderError if it cannot be written.
    static void save (const FileArgument& file, Processor& processor, bool replaceExisting);
};
