#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// One run of orbel-render, from its arguments to its exit status: summaries and listings go to
// `out`, each error as one line to `err`. Every usage error is found before anything is read or
// written; with several inputs, a file that fails does not stop the others.
class RenderCommand
{
public:
    static int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
};
