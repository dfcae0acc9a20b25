#include "editor/Editor.h"

#include "look/ClippedImageCache.h"
#include "look/PrescaledImageComponent.h"

#include "BinaryData.h"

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
    ClippedImageCache::install (*this);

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

    // The two full-panel images are resampled once for the screen, not on every paint.
    vuScaleImage = std::make_unique<PrescaledImageComponent>();
    vuScaleImage->setImage (vuScale);
    addAndMakeVisible (*vuScaleImage);

    vuNeedle = std::make_unique<VUneedleComponent>();
    addAndMakeVisible (*vuNeedle);
    vuNeedle->needleWidthFactor = PanelLayout::needleWidthFactor;
    vuNeedle->rebuildNeedlePath();
    vuNeedle->needleColour = juce::Colour (PanelLayout::needleColour);
    vuNeedle->repaint();

    // The needle's and the glass's buffers are drawn again for every move of the needle: only
    // the strip that moved is copied.
    ClippedImageCache::install (*vuNeedle);

    backgroundImage = std::make_unique<PrescaledImageComponent>();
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
        knob->setFilmstrip (knobBig, PanelLayout::filmstripFrames);
    }

    trimKnob = std::make_unique<FilmstripSlider_Param> (p.trimParam);
    crosstalkKnob = std::make_unique<FilmstripSlider_Param> (p.crosstalkLevelParam);

    for (auto* knob : { trimKnob.get(), crosstalkKnob.get() })
    {
        addAndMakeVisible (*knob);
        knob->setFilmstrip (knobSmall, PanelLayout::filmstripFrames);
    }

    // Topmost, so that a click anywhere on the meter window reaches the glass.
    bypassButton = std::make_unique<ImageButton_Param> (p.bypassParam);
    addAndMakeVisible (*bypassButton);
    setSwitchImages (*bypassButton, vuGlass);
    ClippedImageCache::install (*bypassButton);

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
    uiScale = PanelLayout::scale;
    lookAndFeel.fontHeight = 27.0f * uiScale;

    // The panel has one size. A different one (from a host or from code) is replaced at once;
    // that re-enters this function, which then lays out at the final size.
    setBounds (getX(), getY(), PanelLayout::windowWidth, PanelLayout::windowHeight);

    // The version read-out is placed in window pixels, in the corner after the printed word.
    versionLabel->setBounds (PanelLayout::versionLabel (getWidth(), getHeight()));

    placeScaled (*vuScaleImage, PanelLayout::vuScaleImage, uiScale);
    placeScaled (*bypassButton, PanelLayout::bypassButton, uiScale);

    vuNeedle->setBounds (PanelLayout::vuNeedle);
    vuNeedle->rebuildNeedlePath();
    vuNeedle->setTransform (juce::AffineTransform::scale (uiScale));

    placeScaled (*backgroundImage, PanelLayout::backgroundImage, uiScale);

    vuModeSelector->itemPositions.clearQuick();

    for (auto offset : PanelLayout::vuModeLampOffsets)
        vuModeSelector->itemPositions.add (offset);

    placeScaled (*vuModeSelector, PanelLayout::vuModeSelector, uiScale);

    placeScaled (*relaxedButton, PanelLayout::relaxedButton, uiScale);

    trimKnob->setBounds (PanelLayout::trimKnob);
    crosstalkKnob->setBounds (PanelLayout::crosstalkKnob);
    driveKnob->setBounds (PanelLayout::driveKnob);
    outputKnob->setBounds (PanelLayout::outputKnob);
    asymmetryKnob->setBounds (PanelLayout::asymmetryKnob);
    freqResponseKnob->setBounds (PanelLayout::freqResponseKnob);

    for (auto* knob : { driveKnob.get(), outputKnob.get(), asymmetryKnob.get(), freqResponseKnob.get(),
                        trimKnob.get(), crosstalkKnob.get() })
        knob->setTransform (juce::AffineTransform::scale (uiScale));
}

void Editor::timerCallback()
{
    auto& orbel = static_cast<Processor&> (processor);

    // Input and output levels reach full scale at 0.125; the out/in ratio is shown as it is.
    const auto mode = orbel.vuModeParam->getIndex();
    auto m = orbel.meterValue.load (std::memory_order_relaxed);

    if (mode < 2)
        m *= 8.0;

    // Limiting before the conversion to float gives the same value and keeps an out-of-range
    // double away from the conversion.
    const auto v = std::isnan (m) ? 0.0f : (float) juce::jlimit (0.0, 1.0, m);

    if (v != vuNeedle->needleValue)
    {
        // Only the strips the needle leaves and enters are drawn again, not the whole meter.
        vuNeedle->repaint (vuNeedle->getNeedleArea());
        vuNeedle->needleValue = v;
        vuNeedle->repaint (vuNeedle->getNeedleArea());
    }
}
