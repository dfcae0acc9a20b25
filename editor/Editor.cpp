#include "editor/Editor.h"

#include "BinaryData.h"
#include "look/NeedlePosition.h"

#include <cmath>

namespace
{
    // Each image is decoded on first use and then kept for the life of the module, shared by
    // every editor of every instance: reopening the window never decodes again.
    template <const char* const& data, const int& size>
    const juce::Image& panelImage()
    {
        static const juce::Image image = juce::ImageCache::getFromMemory (data, size);
        return image;
    }

    const juce::Image& vuScalePng()     { return panelImage<BinaryData::vu_scale_png, BinaryData::vu_scale_pngSize>(); }
    const juce::Image& backgroundPng()  { return panelImage<BinaryData::background_png, BinaryData::background_pngSize>(); }
    const juce::Image& vuGlassPng()     { return panelImage<BinaryData::vu_glass_png, BinaryData::vu_glass_pngSize>(); }
    const juce::Image& ledOnPng()       { return panelImage<BinaryData::led_on_png, BinaryData::led_on_pngSize>(); }
    const juce::Image& knobBigPng()     { return panelImage<BinaryData::knob_big_png, BinaryData::knob_big_pngSize>(); }
    const juce::Image& knobSmallPng()   { return panelImage<BinaryData::knob_small_png, BinaryData::knob_small_pngSize>(); }

    constexpr int filmstripFrames = 144;

    // Switches show nothing when off, also under the mouse, and their image while pressed or on.
    // The whole bounds take clicks, also where the image is transparent.
    void setSwitchImages (juce::ImageButton& button, const juce::Image& image)
    {
        const auto none = juce::Colours::transparentBlack;
        button.setImages (false, true, true,
                          {}, 1.0f, none,
                          {}, 0.0f, none,
                          image, 1.0f, none,
                          0.0f);
    }

    void placeScaled (juce::Component& child, juce::Rectangle<int> designBounds, float scale)
    {
        child.setBounds (designBounds);
        child.setTransform (juce::AffineTransform::scale (scale));
    }
}

Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p)
{
    setBufferedToImage (true);

    // The panel covers the whole window. This is settled here rather than in paint: changing
    // it while the editor is a window of its own re-creates that window, and doing so in the
    // middle of painting it pulls the window out from under the paint.
    setOpaque (true);

    setLookAndFeel (&lookAndFeel);
    lookAndFeel.textHeightFactor = 0.6f;

    const auto& vuScale = vuScalePng();
    const auto& background = backgroundPng();
    const auto& vuGlass = vuGlassPng();
    const auto& ledOn = ledOnPng();
    const auto& knobBig = knobBigPng();
    const auto& knobSmall = knobSmallPng();

    vuScaleImage = std::make_unique<juce::ImageComponent> (juce::String());
    vuScaleImage->setImage (vuScale);
    addAndMakeVisible (*vuScaleImage);

    vuNeedle = std::make_unique<VUneedleComponent>();
    addAndMakeVisible (*vuNeedle);
    vuNeedle->needleWidthFactor = 0.04f;
    vuNeedle->rebuildNeedlePath();
    vuNeedle->needleColour = juce::Colour (0xcc000000);
    vuNeedle->repaint();

    backgroundImage = std::make_unique<juce::ImageComponent> (juce::String());
    backgroundImage->setImage (background);
    addAndMakeVisible (*backgroundImage);

    versionLabel = std::make_unique<Label_Mireldusk> (JucePlugin_VersionString);
    versionLabel->setEditable (false, false, false);
    versionLabel->setJustificationType (juce::Justification::centredLeft);
    versionLabel->setAlpha (0.75f);
    addAndMakeVisible (*versionLabel);

    relaxedButton = std::make_unique<ImageButton_Param> (p.relaxedParam);
    addAndMakeVisible (*relaxedButton);
    setSwitchImages (*relaxedButton, ledOn);

    vuModeSelector = std::make_unique<RadioButton> (p.vuModeParam);
    addAndMakeVisible (*vuModeSelector);

    for (auto* lamp : vuModeSelector->items)
        setSwitchImages (*lamp, ledOn);

    driveKnob = std::make_unique<FilmstripSlider_Param> (p.driveParam);
    outputKnob = std::make_unique<FilmstripSlider_Param> (p.outputParam);
    asymmetryKnob = std::make_unique<FilmstripSlider_Param> (p.asymmetryParam);
    freqResponseKnob = std::make_unique<FilmstripSlider_Param> (p.freqResponseParam);

    for (auto* knob : { driveKnob.get(), outputKnob.get(), asymmetryKnob.get(), freqResponseKnob.get() })
    {
        addAndMakeVisible (*knob);
        knob->setFilmstrip (knobBig, filmstripFrames);
    }

    trimKnob = std::make_unique<FilmstripSlider_Param> (p.trimParam);
    crosstalkKnob = std::make_unique<FilmstripSlider_Param> (p.crosstalkLevelParam);

    for (auto* knob : { trimKnob.get(), crosstalkKnob.get() })
    {
        addAndMakeVisible (*knob);
        knob->setFilmstrip (knobSmall, filmstripFrames);
    }

    // Topmost, so that a click anywhere on the meter window reaches the glass.
    bypassButton = std::make_unique<ImageButton_Param> (p.bypassParam);
    addAndMakeVisible (*bypassButton);
    setSwitchImages (*bypassButton, vuGlass);

    // Any size will do: the layout pass replaces it with the panel's own.
    setSize (364, 499);

    startTimer (needleIntervalMs);
}

Editor::~Editor()
{
    // No child has the look-and-feel set on itself, so clearing the editor's is enough before it
    // goes.
    setLookAndFeel (nullptr);

    backgroundImage = nullptr;
    vuScaleImage = nullptr;
    vuNeedle = nullptr;
    driveKnob = nullptr;
    outputKnob = nullptr;
    asymmetryKnob = nullptr;
    freqResponseKnob = nullptr;
    trimKnob = nullptr;
    crosstalkKnob = nullptr;
    vuModeSelector = nullptr;
    bypassButton = nullptr;
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Editor::resized()
{
    uiScale = panelScale;
    lookAndFeel.fontHeight = 27.0f * uiScale;

    // The panel has one size. A different one (from a host or from code) is replaced at once;
    // that re-enters this function, which then lays out at the final size.
    setBounds (getX(), getY(), windowWidth, windowHeight);

    // The version read-out is placed in window pixels, in the corner after the printed word.
    versionLabel->setBounds (getWidth() - 36, getHeight() - 30, 34, 18);

    placeScaled (*vuScaleImage, { 0, 0, 608, 832 }, uiScale);
    placeScaled (*bypassButton, { 121, 99, 367, 118 }, uiScale);

    vuNeedle->setBounds (118, 99, 365, 94);
    vuNeedle->rebuildNeedlePath();
    vuNeedle->setTransform (juce::AffineTransform::scale (uiScale));

    placeScaled (*backgroundImage, { 0, 0, 608, 832 }, uiScale);

    vuModeSelector->itemPositions = { 0, 98, 196 };
    placeScaled (*vuModeSelector, { 188, 11, 474, 74 }, uiScale);

    placeScaled (*relaxedButton, { 265, 494, 74, 74 }, uiScale);

    trimKnob->setBounds (27, 149, 58, 58);
    crosstalkKnob->setBounds (530, 149, 58, 58);
    driveKnob->setBounds (76, 296, 185, 185);
    outputKnob->setBounds (349, 296, 185, 185);
    asymmetryKnob->setBounds (76, 549, 185, 185);
    freqResponseKnob->setBounds (349, 549, 185, 185);

    for (auto* knob : { driveKnob.get(), outputKnob.get(), asymmetryKnob.get(), freqResponseKnob.get(),
                        trimKnob.get(), crosstalkKnob.get() })
        knob->setTransform (juce::AffineTransform::scale (uiScale));
}

void Editor::timerCallback()
{
    auto& orbel = static_cast<Processor&> (processor);

    const auto v = NeedlePosition::forMeterValue (orbel.meterValue.load (std::memory_order_relaxed),
                                                  orbel.vuModeParam->getIndex());

    if (v != vuNeedle->needleValue)
    {
        vuNeedle->needleValue = v;
        vuNeedle->repaint();
    }
}
