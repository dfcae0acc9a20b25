#include "RenderCommand.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
    std::atomic<bool> stopRequested { false };

    // Ctrl-C and kill end the render at the next block, so the temporary file is removed and no
    // half-written output is left behind.
    void requestStop (int)
    {
        stopRequested.store (true);
    }
}

int main (int argc, char* argv[])
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return RenderCommand::run (arguments, std::cout, std::cerr, &stopRequested);
}
