#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label in the house style: centred, editable on a single or double click with a decimal
    keyboard, buffered to an image. The look-and-feel draws it in the panel's typeface and gold.
*/
class Label_Mireldusk : public juce::Label
{
public:
    explicit Label_Mireldusk (const juce::String& text);
    ~Label_Mireldusk() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label_Mireldusk)
};
