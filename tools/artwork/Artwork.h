#pragma once

#include "editor/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

/*  The panel artwork, drawn from code. Each function returns a full-colour ARGB image; the
    generator quantises them to palette PNGs afterwards.
*/
namespace Artwork
{
    juce::Image drawBackground();
    juce::Image drawScale();
    juce::Image drawGlass();
    juce::Image drawBigKnobStrip();
    juce::Image drawSmallKnobStrip();
    juce::Image drawLamp();

    /** The images as the editor shows them, decoded from the finished PNG files. */
    struct PanelImages
    {
        juce::Image background, scale, glass, bigKnob, smallKnob, lamp;
    };

    /** The panel stacked as the editor stacks it, at the resolution of the artwork: scale card,
        needle at 0 VU, background, the knobs at their default frames and the Relaxed lamp lit. */
    juce::Image drawPreview (const PanelImages& images);

    //==============================================================================
    // Shared lettering and colours.

    /** The embedded panel face at the size that gives capital letters the given height. */
    juce::Font panelFont (float capHeight);

    /** Draws a single line of text whose capitals are vertically centred on 'centre'. */
    void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                          float capHeight, juce::Justification horizontal = juce::Justification::horizontallyCentred,
                          float tracking = 0.0f);

    /** The gold of all lettering and printed scales. */
    const juce::Colour legendGold { PanelLayout::gold };
}
