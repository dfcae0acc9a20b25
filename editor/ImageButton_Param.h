#pragma once

#include "editor/ImageButton_Mireldusk.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A lamp or glass switch bound to a two-state host parameter. A click writes the new state to
    the host; a 100 ms poll shows host changes without writing them back.
*/
class ImageButton_Param : public ImageButton_Mireldusk,
                          public juce::Timer
{
public:
    explicit ImageButton_Param (juce::RangedAudioParameter* p);
    ~ImageButton_Param() override;

    using ImageButton_Mireldusk::clicked;
    void clicked() override;
    void timerCallback() override;

private:
    bool isParameterOn() const;

    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton_Param)
};
