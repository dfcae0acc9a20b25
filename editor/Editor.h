#pragma once

#include "editor/FilmstripSlider_Param.h"
#include "editor/ImageButton_Param.h"
#include "editor/Label_Mireldusk.h"
#include "editor/PanelLayout.h"
#include "editor/RadioButton.h"
#include "look/LookAndFeelMireldusk.h"
#include "look/VUneedleComponent.h"
#include "plugin/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The plug-in window: a fixed-size front panel built from artwork. Every control keeps itself in
    step with its parameter; the editor only lays the panel out and moves the VU needle from the
    processor's meter value every 47 ms. It never writes a parameter.

    The panel is laid out in a 608 x 832 design space and shown at 0.54 in a 328 x 449 window,
    whatever size a host asks for.
*/
class Editor : public juce::AudioProcessorEditor,
               public juce::Timer
{
public:
    explicit Editor (Processor& p);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Moves the needle from the current meter value; repaints only when it moves. */
    void timerCallback() override;

    static constexpr int windowWidth = PanelLayout::windowWidth;
    static constexpr int windowHeight = PanelLayout::windowHeight;
    static constexpr float panelScale = PanelLayout::scale;
    static constexpr int needleIntervalMs = 47;

private:
    std::unique_ptr<Label_Mireldusk> versionLabel;
    std::unique_ptr<juce::ImageComponent> backgroundImage;
    std::unique_ptr<juce::ImageComponent> vuScaleImage;
    std::unique_ptr<VUneedleComponent> vuNeedle;
    std::unique_ptr<ImageButton_Param> bypassButton;
    std::unique_ptr<ImageButton_Param> relaxedButton;
    std::unique_ptr<RadioButton> vuModeSelector;
    std::unique_ptr<FilmstripSlider_Param> driveKnob;
    std::unique_ptr<FilmstripSlider_Param> outputKnob;
    std::unique_ptr<FilmstripSlider_Param> asymmetryKnob;
    std::unique_ptr<FilmstripSlider_Param> freqResponseKnob;
    std::unique_ptr<FilmstripSlider_Param> trimKnob;
    std::unique_ptr<FilmstripSlider_Param> crosstalkKnob;
    float uiScale = 1.0f;
    LookAndFeelMireldusk lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
