#pragma once

#include "editor/ImageButton_Mireldusk.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A row of lamps in one radio group, bound to a choice parameter: lamp i stands for choice i.
    A click on a lamp selects its choice; a 100 ms poll lights the lamp of the current choice.
    There must be exactly one lamp per choice.
*/
class RadioButton : public juce::Component,
                    public juce::Timer,
                    public juce::Button::Listener
{
public:
    explicit RadioButton (juce::RangedAudioParameter* p);
    ~RadioButton() override;

    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* b) override;

    /** Lamp i stands for choice i. */
    juce::OwnedArray<ImageButton_Mireldusk> items;
    /** x offset of each lamp; a lamp without an entry sits at 0. */
    juce::Array<int> itemPositions;

private:
    int getCurrentIndex() const;

    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};
