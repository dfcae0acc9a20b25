#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Prepares a test program to open windows the way a host does. Xlib's default error handler ends
// the process at the first error, however harmless; hosts install their own, and JUCE does so
// only in a standalone application. On an X server without a window manager JUCE's first window
// already causes one: it names the WM_PROTOCOLS atom, which nobody has created there.
namespace hostDisplay
{
    inline int ignoreXError (void*, void*)
    {
        return 0;
    }

    // False when there is no display to open windows on (the caller then skips).
    inline bool prepare()
    {
        const auto* display = std::getenv ("DISPLAY");

        if (display == nullptr || *display == 0)
            return false;

        static juce::DynamicLibrary x11 ("libX11.so.6");
        using Handler = int (*) (void*, void*);

        if (auto* setErrorHandler = reinterpret_cast<Handler (*) (Handler)> (x11.getFunction ("XSetErrorHandler")))
            setErrorHandler (ignoreXError);

        return true;
    }
}
