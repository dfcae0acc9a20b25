#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typeface the whole panel is lettered in, loaded from the font compiled into the plug-in.

    There is one object for the whole module, shared by every editor and look-and-feel; it is
    created on the first call and lives until the module is unloaded.
*/
const juce::Typeface::Ptr& getPanelTypeface();
