#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button that toggles on every click: a lamp, or the glass over the meter window. It
    draws only the images its owner gives it and never takes the keyboard focus.
*/
class ImageButton_Mireldusk : public juce::ImageButton
{
public:
    explicit ImageButton_Mireldusk (const juce::String& name);
    ~ImageButton_Mireldusk() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton_Mireldusk)
};
