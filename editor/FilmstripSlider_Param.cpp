#include "editor/FilmstripSlider_Param.h"

#include <charconv>
#include <cstdlib>

namespace
{
    // The parameter ranges are written in decimals (an interval of 0.01), which a float can only
    // approximate. Widening the float as it is would put the slider's grid on 0.0099999998 and
    // leave a value of 5 at 4.9999999, a frame short of the centre frame. The shortest decimal
    // that reads back as the same float is the number the range was written with.
    double widen (float value)
    {
        char text[32] {};
        const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
        *result.ptr = 0;
        return std::strtod (text, nullptr);
    }
}

FilmstripSlider_Param::FilmstripSlider_Param (juce::RangedAudioParameter* p)
    : FilmstripSlider (p->getName (256)),
      parameter (p)
{
    const auto& range = parameter->getNormalisableRange();
    setNormalisableRange ({ widen (range.start), widen (range.end), widen (range.interval),
                            widen (range.skew), false });

    // A screen reader announces the knob as the host does: its name, then the parameter's own
    // text for the value ("Drive, 5.00"). Nothing on the panel shows these texts.
    setTitle (parameter->getName (256));
    textFromValueFunction = [this] (double value)
    {
        return parameter->getText (parameter->convertTo0to1 ((float) value), 256);
    };
    valueFromTextFunction = [this] (const juce::String& text)
    {
        return (double) parameter->convertFrom0to1 (parameter->getValueForText (text));
    };

    if (getParameterValue() != (float) getValue())
        setValue (getParameterValue(), juce::dontSendNotification);

    startTimer (100);
}

FilmstripSlider_Param::~FilmstripSlider_Param() = default;

float FilmstripSlider_Param::getParameterValue() const
{
    return parameter->convertFrom0to1 (parameter->getValue());
}

void FilmstripSlider_Param::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || e.getNumberOfClicks() >= 2)
    {
        // Reset to the default without starting a drag; the write reaches the host through
        // valueChanged once the asynchronous notification arrives.
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        setValue (defaultValue, juce::sendNotificationAsync);
        return;
    }

    juce::Slider::mouseDown (e);
}

void FilmstripSlider_Param::startedDragging()
{
    parameter->beginChangeGesture();
}

void FilmstripSlider_Param::stoppedDragging()
{
    parameter->endChangeGesture();
}

void FilmstripSlider_Param::valueChanged()
{
    const auto v = (float) getValue();

    if (getParameterValue() != v)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

void FilmstripSlider_Param::timerCallback()
{
    const auto pv = getParameterValue();

    // Host automation arrives here. It is adopted silently, so nothing is written back.
    if (pv != (float) getValue())
        setValue (pv, juce::dontSendNotification);
}
