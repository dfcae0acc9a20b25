#pragma once

#include "plugin/Processor.h"

#include <juce_graphics/juce_graphics.h>

/** Renders the plug-in's editor offscreen, with no display: the panel exactly as the window
    shows it for the processor's current parameters and meter value, once the needle has caught
    up. `scale` is the pixel density (1 gives the window's 328 x 449 pixels).
*/
juce::Image renderPanel (Processor& processor, float scale = 1.0f);

/** Sets a parameter from its host text ("Drive=5", "VUmode=Output", "Bypass=On"). Returns an
    error message, or an empty string on success. */
juce::String applySetting (Processor& processor, const juce::String& assignment);
