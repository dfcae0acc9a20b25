#include "editor/FilmstripSlider.h"

#include <cmath>

FilmstripSlider::FilmstripSlider (const juce::String& name)
    : juce::Slider (name)
{
    setBufferedToImage (true);
    setWantsKeyboardFocus (false);

    // The picture is the whole knob; a value box would cover the artwork around it.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setSliderSnapsToMousePosition (false);
}

FilmstripSlider::~FilmstripSlider() = default;

void FilmstripSlider::setFilmstrip (const juce::Image& image, int frames)
{
    jassert (frames >= 1);

    filmstrip = image;
    numFrames = frames;

    if (image.isValid())
    {
        frameHeight = image.getHeight() / frames;
        frameWidth = image.getWidth();
    }
    else
    {
        frameHeight = 0;
        frameWidth = 0;
    }

    repaint();
}

void FilmstripSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Shift gives fine control. juce::Slider still moves at least one interval per event, so a
    // shifted notch is exactly one step of the parameter.
    const auto factor = e.mods.isShiftDown() ? 0.01f : 1.0f;

    auto scaled = wheel;
    scaled.deltaX *= factor;
    scaled.deltaY *= factor;

    juce::Slider::mouseWheelMove (e, scaled);
}

int FilmstripSlider::getFrameIndex() const
{
    const auto range = getRange();
    const auto skew = getSkewFactor();
    const auto proportion = juce::jlimit (0.0, 1.0, (getValue() - range.getStart()) / range.getLength());
    const auto skewed = skew != 1.0 ? std::pow (proportion, skew) : proportion;

    return juce::roundToInt ((double) (numFrames - 1) * skewed);
}

void FilmstripSlider::paint (juce::Graphics& g)
{
    if (! isEnabled())
        g.setOpacity (0.333f);

    g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(),
                 0, getFrameIndex() * frameHeight, frameWidth, frameHeight);
}
