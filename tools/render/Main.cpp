/*
 * Installs signal handling first, then passes the UTF-8 arguments, without the program name, to
 * RenderCommand::run, whose result becomes the exit status.
 */
#include "RenderCommand.h"
#include "SignalCleanup.h"

#include <iostream>

int main (int argc, char* argv[])
{
    SignalCleanup::install();

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return RenderCommand::run (arguments, std::cout, std::cerr);
}
