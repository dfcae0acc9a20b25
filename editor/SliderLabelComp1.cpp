#include "editor/SliderLabelComp1.h"

SliderLabelComp1::SliderLabelComp1()
    : juce::Label ({}, {})
{
}

SliderLabelComp1::~SliderLabelComp1() = default;

void SliderLabelComp1::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Deliberately swallowed: juce::Label would pass the wheel on to the slider that owns it.
}
