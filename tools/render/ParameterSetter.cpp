/*
 * Turns "ID=value" text into a parameter change: apply splits the setting, find picks the
 * parameter by ID, and normalisedValueFor reads the text by the parameter's kind (on/off, choice
 * or continuous) into the 0-to-1 value handed to setValueNotifyingHost. Every refusal goes through
 * refuse as a usage RenderError whose message repeats the setting and, through
 * describeAcceptedValues, what the parameter takes; a refused setting changes nothing.
 */
#include "ParameterSetter.h"

#include "RenderError.h"

#include <cmath>
#include <cstdlib>

namespace
{
    [[noreturn]] void refuse (const juce::String& message)
    {
        throw RenderError::usage (message.toStdString());
    }

    // The whole text as one decimal number ("6.5", "-3", "+2", "1e-1"), or nothing.
    std::optional<double> readWholeNumber (const juce::String& text)
    {
        // The character filter rejects spaces, "inf", "nan" and hex before strtod sees them, and
        // the digit check rejects text such as "." or "e" that holds no digit at all.
        if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE") || ! text.containsAnyOf ("0123456789"))
            return std::nullopt;

        const auto utf8 = text.toStdString();
        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);

        // strtod must use up every byte: "1e" stops after the "1" and "2-3" after the "2", so both
        // come back empty; a number too large for a double, such as "1e999", fails the finite
        // check.
        if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    juce::String joinedIds (const juce::AudioProcessor& processor)
    {
        juce::StringArray ids;

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ids.add (ranged->paramID);

        // The last ID is joined with "or": IDs Drive, Output and Mode give "Drive, Output or
        // Mode".
        const auto last = ids[ids.size() - 1];
        ids.remove (ids.size() - 1);
        return ids.joinIntoString (", ") + " or " + last;
    }
}

ParameterSetter::ParameterSetter (juce::AudioProcessor& processorToSet)
    : processor (processorToSet)
{
}

juce::RangedAudioParameter* ParameterSetter::find (const juce::String& id) const
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID.equalsIgnoreCase (id))
            return ranged;

    return nullptr;
}

bool ParameterSetter::isInDecibels (const juce::RangedAudioParameter& parameter)
{
    // Only float parameters count, judged by the host text of their default value.
    return dynamic_cast<const juce::AudioParameterFloat*> (&parameter) != nullptr
        && parameter.getText (parameter.getDefaultValue(), 0).endsWith (" dB");
}

juce::String ParameterSetter::describeAcceptedValues (const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "on or off";

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        auto names = choice->choices;
        const auto last = names[names.size() - 1];
        names.remove (names.size() - 1);
        // Choices Input, Output and RMS give "Input, Output or RMS (or 0 to 2)": the last name is
        // joined with "or", and the index range ends one below the count.
        return names.joinIntoString (", ") + " or " + last + " (or 0 to " + juce::String (choice->choices.size() - 1) + ")";
    }

    // The ends of the range as the host shows them, from the text at normalised 0 and 1.
    return "a number from " + parameter.getText (0.0f, 0) + " to " + parameter.getText (1.0f, 0);
}

void ParameterSetter::apply (const juce::String& setting)
{
    // Split at the first "=" only, so the value may itself contain "="; with no "=", the whole
    // setting is taken as the ID and the value is empty, which every kind of parameter then
    // refuses.
    const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    // Quotes around the value are dropped and the inside trimmed again, so Mode=" RMS " reads as
    // RMS.
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim().unquoted().trim();

    auto* parameter = find (id);

    if (parameter == nullptr)
        refuse ("unknown parameter \"" + id + "\" in --set " + setting + "; the parameters are " + joinedIds (processor));

    parameter->setValueNotifyingHost (normalisedValueFor (*parameter, text, setting));
}

float ParameterSetter::normalisedValueFor (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                           const juce::String& setting) const
{
    const auto& id = parameter.paramID;
    const auto takes = id + " takes " + describeAcceptedValues (parameter);

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        for (auto* on : { "on", "true", "yes", "1" })
            if (text.equalsIgnoreCase (on))
                return 1.0f;

        for (auto* off : { "off", "false", "no", "0" })
            if (text.equalsIgnoreCase (off))
                return 0.0f;

        refuse ("--set " + setting + ": " + takes);
    }

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        auto index = -1;

        for (int i = 0; i < choice->choices.size(); ++i)
            if (text.equalsIgnoreCase (choice->choices[i]))
                index = i;

        // An index is tried only when no name matched and the text is one to three digits, which
        // keeps getIntValue far from overflow; with three choices "2" gives index 2 and "3" is
        // refused.
        if (index < 0 && text.containsOnly ("0123456789") && text.isNotEmpty() && text.length() < 4)
            index = text.getIntValue() < choice->choices.size() ? text.getIntValue() : -1;

        if (index < 0)
            refuse ("--set " + setting + ": " + takes);

        // The index goes through the parameter's own range, so it lands on the stored value for
        // that choice.
        return choice->convertTo0to1 ((float) index);
    }

    // Continuous: a number, and for the decibel parameters optionally the unit after it.
    auto number = text;

    // The unit is matched ignoring case: "-3 dB" and "-3db" both leave "-3" once the two letters
    // and any space before them are removed.
    if (number.endsWithIgnoreCase ("dB"))
    {
        if (! isInDecibels (parameter))
            refuse ("--set " + setting + ": " + id + " has no unit; it takes " + describeAcceptedValues (parameter));

        number = number.dropLastCharacters (2).trimEnd();
    }

    const auto value = readWholeNumber (number);

    if (! value)
        refuse ("--set " + setting + ": not a number; " + takes);

    const auto& range = parameter.getNormalisableRange();
    // The margin is a millionth of the span: a range of 0 to 10 gets 1e-5, so 10.000001 is still
    // accepted while 10.1 is refused.
    const auto tolerance = 1.0e-6 * (double) (range.end - range.start);

    if (*value < (double) range.start - tolerance || *value > (double) range.end + tolerance)
        refuse ("--set " + setting + " is out of range: " + takes);

    // The host's own text-to-value path, so the value snaps to the parameter's step exactly as
    // it does when typed into a host.
    return parameter.getValueForText (juce::String (*value, 9, false));
}
