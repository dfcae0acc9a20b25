#pragma once

#include "editor/FilmstripSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A filmstrip knob bound to one host parameter. Drags and wheel moves reach the host inside
    change gestures; a double-click or an Alt-click returns the parameter to its default; a
    100 ms poll follows host automation without echoing it back.
*/
class FilmstripSlider_Param : public FilmstripSlider,
                              public juce::Timer
{
public:
    explicit FilmstripSlider_Param (juce::RangedAudioParameter* p);
    ~FilmstripSlider_Param() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    void timerCallback() override;

private:
    float getParameterValue() const;

    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider_Param)
};
