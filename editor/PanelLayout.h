#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Where everything sits on the front panel: the one description that the editor's layout pass,
    the artwork generator (which prints knob caps, lamps and legends under the controls) and the
    tests all read.

    The panel is laid out in a 608 x 832 design space and shown scaled by 0.54 in a 328 x 449
    window. Every child but the version read-out keeps its design-space bounds and gets the
    scale as its component transform.
*/
namespace PanelLayout
{
    constexpr int windowWidth = 328;
    constexpr int windowHeight = 449;
    constexpr float scale = 0.54f;

    constexpr int designWidth = 608;
    constexpr int designHeight = 832;

    /** Frames in each knob filmstrip. */
    constexpr int filmstripFrames = 144;

    /** The editor's children, back to front (the order they are added in, which is the z-order),
        in design units. */
    inline const juce::Rectangle<int> vuScaleImage     { 0, 0, designWidth, designHeight };
    inline const juce::Rectangle<int> vuNeedle         { 118, 99, 365, 94 };
    inline const juce::Rectangle<int> backgroundImage  { 0, 0, designWidth, designHeight };
    // z 4: the version read-out, placed in window pixels (versionLabel below).
    inline const juce::Rectangle<int> relaxedButton    { 265, 494, 74, 74 };
    inline const juce::Rectangle<int> vuModeSelector   { 188, 11, 474, 74 };
    inline const juce::Rectangle<int> driveKnob        { 76, 296, 185, 185 };
    inline const juce::Rectangle<int> outputKnob       { 349, 296, 185, 185 };
    inline const juce::Rectangle<int> asymmetryKnob    { 76, 549, 185, 185 };
    inline const juce::Rectangle<int> freqResponseKnob { 349, 549, 185, 185 };
    inline const juce::Rectangle<int> trimKnob         { 27, 149, 58, 58 };
    inline const juce::Rectangle<int> crosstalkKnob    { 530, 149, 58, 58 };
    inline const juce::Rectangle<int> bypassButton     { 121, 99, 367, 118 };

    /** The selector's lamps: square, as tall as the selector, at these offsets inside it. */
    constexpr int vuModeLampOffsets[] = { 0, 98, 196 };

    /** A selector lamp in design units. */
    inline juce::Rectangle<int> vuModeLamp (int index)
    {
        return { vuModeSelector.getX() + vuModeLampOffsets[index], vuModeSelector.getY(),
                 vuModeSelector.getHeight(), vuModeSelector.getHeight() };
    }

    /** The version read-out in window pixels, in the corner after the printed word, from the
        editor's own size. */
    inline juce::Rectangle<int> versionLabel (int editorWidth, int editorHeight)
    {
        return { editorWidth - 36, editorHeight - 30, 34, 18 };
    }

    /** The needle: its width relative to its component's, and its colour. */
    constexpr float needleWidthFactor = 0.04f;
    constexpr juce::uint32 needleColour = 0xcc000000;

    /** The gold of the printed lettering, which the look-and-feel's texts share (ARGB). */
    constexpr juce::uint32 gold = 0xffad8956;
}
