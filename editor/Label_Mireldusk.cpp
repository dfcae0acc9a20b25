/*
 * Configures a juce::Label once at construction; drawing is left entirely to juce::Label and the
 * look-and-feel.
 */
#include "editor/Label_Mireldusk.h"

Label_Mireldusk::Label_Mireldusk (const juce::String& text)
    : juce::Label ({}, text)
{
    setBufferedToImage (true);
    setJustificationType (juce::Justification::centred);
    // Losing focus while editing keeps the typed text rather than discarding it.
    setEditable (true, true, false);
    setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    setText (text, juce::dontSendNotification);
}

Label_Mireldusk::~Label_Mireldusk() = default;
