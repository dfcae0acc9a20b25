#include "editor/RadioButton.h"

namespace
{
    constexpr int numLamps = 3;
    constexpr int radioGroup = 4444;
}

RadioButton::RadioButton (juce::RangedAudioParameter* p)
    : parameter (p)
{
    setBufferedToImage (true);
    setTitle (parameter->getName (256));

    for (int i = 0; i < numLamps; ++i)
    {
        auto* lamp = new ImageButton_Mireldusk ({});
        lamp->setRadioGroupId (radioGroup);
        lamp->addListener (this);
        lamp->setTitle (parameter->getText (parameter->convertTo0to1 ((float) i), 256));
        items.add (lamp);
        addAndMakeVisible (lamp);
    }

    if (auto* lamp = items[getCurrentIndex()])
        lamp->setToggleState (true, juce::dontSendNotification);

    startTimer (100);
}

RadioButton::~RadioButton()
{
    for (int i = items.size(); --i >= 0;)
        items.remove (i);

    itemPositions.clear();
}

int RadioButton::getCurrentIndex() const
{
    // juce::AudioParameterChoice::getIndex: the stored value taken to the nearest integer.
    return juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
}

void RadioButton::resized()
{
    const auto h = getHeight();

    for (int i = 0; i < items.size(); ++i)
        items[i]->setBounds (itemPositions[i], 0, h, h);
}

void RadioButton::timerCallback()
{
    // Lighting the current lamp is enough: the radio group turns the others off, silently.
    if (auto* lamp = items[getCurrentIndex()])
        if (! lamp->getToggleState())
            lamp->setToggleState (true, juce::dontSendNotification);
}

void RadioButton::buttonClicked (juce::Button* b)
{
    // Clicking an unlit lamp reports two clicks: first the lamp the radio group turns off, then
    // the clicked one. Only an index that differs from the current choice is written, so the
    // parameter ends at the clicked lamp in one write when the lamps are up to date.
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == b && i != getCurrentIndex())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) i));
}
