#include "editor/ImageButton_Param.h"

ImageButton_Param::ImageButton_Param (juce::RangedAudioParameter* p)
    : ImageButton_Mireldusk (p->getName (256)),
      parameter (p)
{
    setTitle (parameter->getName (256));
    startTimer (100);

    if (getToggleState() != isParameterOn())
        setToggleState (isParameterOn(), juce::dontSendNotification);
}

ImageButton_Param::~ImageButton_Param() = default;

bool ImageButton_Param::isParameterOn() const
{
    // The same threshold juce::AudioParameterBool::get uses.
    return parameter->getValue() >= 0.5f;
}

void ImageButton_Param::clicked()
{
    // A click has already flipped the toggle state by the time JUCE calls this.
    const auto on = getToggleState();

    if (on != isParameterOn())
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

void ImageButton_Param::timerCallback()
{
    if (isParameterOn() != getToggleState())
        setToggleState (isParameterOn(), juce::dontSendNotification);
}
