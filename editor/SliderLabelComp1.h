#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The value box the look-and-feel gives a slider that shows one. Its look is set up by the
    look-and-feel's factory; it ignores the mouse wheel so that scrolling over the box moves
    nothing, neither the text nor the slider beneath it.
*/
class SliderLabelComp1 : public juce::Label
{
public:
    SliderLabelComp1();
    ~SliderLabelComp1() override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp1)
};
