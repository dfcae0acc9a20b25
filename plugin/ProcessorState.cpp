#include "Processor.h"

#include "ParameterIds.h"

#include <cmath>
#include <cstdint>

// The state block is JUCE's XML envelope around one element. Every attribute holds the
// parameter's normalised value (0 … 1), never the plain one. There is no version field: hosts
// already hold blocks in exactly this shape, so the layout and the tag stay as they are.

namespace
{
    constexpr const char* stateTag = "MirelduskOrbel";

    // A state is an XML declaration and one element without children: its start tag and at most
    // a closing tag. JUCE's reader loops for ever on a processing instruction inside element
    // content and takes time exponential in the depth of broken nested elements, so a damaged
    // block of a few dozen bytes would hang the host while it opens the project. Neither can
    // occur in a block we wrote.
    bool holdsOneElementOnly (juce::String text)
    {
        text = text.trimStart();

        if (text.startsWith ("<?xml"))
        {
            const auto endOfDeclaration = text.indexOf ("?>");

            if (endOfDeclaration < 0)
                return false;

            text = text.substring (endOfDeclaration + 2);
        }

        const auto startTag = text.indexOfChar ('<');
        const auto nextTag = text.indexOfChar (startTag + 1, '<');

        if (nextTag < 0)
            return true;

        const auto isClosingTag = text[nextTag + 1] == '/';
        return isClosingTag && text.indexOfChar (nextTag + 1, '<') < 0;
    }

    // Strict UTF-8 up to the first zero byte (the shortest form of each character, no
    // surrogates, nothing above U+10FFFF). JUCE's own check lets overlong forms through, and its
    // strings then write past their buffers when such text is copied.
    bool isStrictUtf8 (const char* text, int numBytes)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*> (text);
        int i = 0;

        while (i < numBytes && bytes[i] != 0)
        {
            const auto lead = bytes[i];
            int length = 0;
            uint8_t low = 0x80, high = 0xbf;   // allowed range of the second byte

            if (lead < 0x80)                      length = 1;
            else if (lead >= 0xc2 && lead <= 0xdf) length = 2;
            else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
            else if (lead == 0xed)                 { length = 3; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef) length = 3;
            else if (lead == 0xf0)                 { length = 4; low = 0x90; }
            else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
            else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
            else                                   return false;

            if (i + length > numBytes)
                return false;

            for (int k = 1; k < length; ++k)
            {
                const auto byte = bytes[i + k];

                if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                    return false;
            }

            i += length;
        }

        return true;
    }

    // JUCE's number reader gathers the exponent in an int, which overflows past nine digits:
    // undefined behaviour, and in practice a wrong value ("1e7777777777" could load as 0).
    // An exponent of five digits or more is far outside a double's range whatever the digits,
    // so it is shortened to 9999 with its sign kept; the reader then gives infinity or zero,
    // as the full exponent means.
    juce::String withBoundedExponent (const juce::String& text)
    {
        constexpr int longestExponent = 4;
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '+' || *p == '-')
            ++p;

        bool hasDigits = false, hasPoint = false;

        for (;; ++p)
        {
            if (p.isDigit())
                hasDigits = true;
            else if (*p == '.' && ! hasPoint)
                hasPoint = true;
            else
                break;
        }

        if (! hasDigits || (*p != 'e' && *p != 'E'))
            return text;

        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        while (*p == '0')
            ++p;

        const auto significantDigits = p;
        int numDigits = 0;

        while (p.isDigit())
        {
            ++p;
            ++numDigits;
        }

        if (numDigits <= longestExponent)
            return text;

        return juce::String (text.getCharPointer(), significantDigits) + "9999" + juce::String (p);
    }

    // Checks the text of a block before JUCE's XML reader sees it. That reader walks past the
    // end of its buffer on malformed UTF-8, and it hands back the attributes read so far when
    // the text stops right after "name=", so a damaged block could crash the host or load half
    // a state. A block we wrote is valid UTF-8, holds one element and ends with the bracket
    // that closes it.
    bool isPlausibleStateText (const void* data, int sizeInBytes)
    {
        constexpr int headerSize = 8;

        if (data == nullptr || sizeInBytes <= headerSize)
            return false;

        const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

        if (storedLength <= 0)
            return false;

        const auto* bytes = static_cast<const char*> (data) + headerSize;
        const auto numBytes = juce::jmin (sizeInBytes - headerSize, storedLength);

        if (! isStrictUtf8 (bytes, numBytes))
            return false;

        const auto text = juce::String::fromUTF8 (bytes, numBytes);
        return text.trimEnd().endsWithChar ('>') && holdsOneElementOnly (text);
    }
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
    if (! isPlausibleStateText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateTag))
        return;

    // Reads the first attribute of that name, so an element that repeats a name loads its first
    // value. Text that is no number reads as 0; "nan" is treated the same way, because a NaN
    // would pass the range clamp and end up as the parameter's value.
    const auto storedPlainValue = [&xml] (const juce::RangedAudioParameter& parameter)
    {
        auto normalised = withBoundedExponent (xml->getStringAttribute (parameter.paramID)).getDoubleValue();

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
