#include "look/PanelTypeface.h"

#include "BinaryData.h"

const juce::Typeface::Ptr& getPanelTypeface()
{
    // Not a namespace-scope object: on Linux, JUCE builds its FreeType font list the first time
    // any typeface is created, and that parses the fontconfig XML with objects from JUCE's own
    // translation units. Their static initialisation may come after ours, and creating the face
    // from a static initialiser then crashes. A function-local static is created on first use,
    // once and thread-safely, and lives until the module is unloaded.
    static const juce::Typeface::Ptr panelTypeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::font_ttf, (size_t) BinaryData::font_ttfSize);

    return panelTypeface;
}
