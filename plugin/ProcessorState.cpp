#include "Processor.h"

#include "ParameterIds.h"
#include "StateText.h"

#include <cmath>

// The state block is JUCE's XML envelope around one element. Every attribute holds the
// parameter's normalised value (0 … 1), never the plain one. There is no version field: hosts
// already hold blocks in exactly this shape, so the layout and the tag stay as they are.

namespace
{
    constexpr const char* stateTag = "MirelduskOrbel";
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);

    const auto setNormalised = [&xml] (const juce::RangedAudioParameter& parameter, float plainValue)
    {
        xml.setAttribute (parameter.paramID, static_cast<double> (parameter.convertTo0to1 (plainValue)));
    };

    // Attribute order is part of the stored format (VUmode before Relaxed, unlike host order).
    setNormalised (*trimParam, trimParam->get());
    setNormalised (*driveParam, driveParam->get());
    setNormalised (*outputParam, outputParam->get());
    setNormalised (*asymmetryParam, asymmetryParam->get());
    setNormalised (*freqResponseParam, freqResponseParam->get());
    setNormalised (*crosstalkLevelParam, crosstalkLevelParam->get());
    setNormalised (*vuModeParam, static_cast<float> (vuModeParam->getIndex()));
    setNormalised (*relaxedParam, relaxedParam->get() ? 1.0f : 0.0f);
    setNormalised (*bypassParam, bypassParam->get() ? 1.0f : 0.0f);

    destData.reset();
    copyXmlToBinary (xml, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! StateText::isPlausible (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateTag))
        return;

    // Reads the first attribute of that name, so an element that repeats a name loads its first
    // value. Text that is no number reads as 0; "nan" is treated the same way, because a NaN
    // would pass the range clamp and end up as the parameter's value.
    const auto storedPlainValue = [&xml] (const juce::RangedAudioParameter& parameter)
    {
        auto normalised = StateText::withBoundedExponent (xml->getStringAttribute (parameter.paramID)).getDoubleValue();

        if (std::isnan (normalised))
            normalised = 0.0;

        return parameter.convertFrom0to1 (static_cast<float> (normalised));
    };

    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const auto& name = xml->getAttributeName (i);

        if (name == trimParam->paramID)
            *trimParam = storedPlainValue (*trimParam);
        else if (name == driveParam->paramID)
            *driveParam = storedPlainValue (*driveParam);
        else if (name == outputParam->paramID)
            *outputParam = storedPlainValue (*outputParam);
        else if (name == asymmetryParam->paramID)
            *asymmetryParam = storedPlainValue (*asymmetryParam);
        else if (name == freqResponseParam->paramID)
            *freqResponseParam = storedPlainValue (*freqResponseParam);
        else if (name == crosstalkLevelParam->paramID)
            *crosstalkLevelParam = storedPlainValue (*crosstalkLevelParam);
        else if (name == vuModeParam->paramID)
            *vuModeParam = static_cast<int> (storedPlainValue (*vuModeParam));
        else if (name == relaxedParam->paramID)
            *relaxedParam = storedPlainValue (*relaxedParam) != 0.0f;
        else if (name == bypassParam->paramID)
            *bypassParam = storedPlainValue (*bypassParam) != 0.0f;
    }
}
