#include "StateText.h"

#include <cstdint>

namespace StateText
{
    // A state is an XML declaration and one element without children: its start tag and at most
    // a closing tag. JUCE's reader loops for ever on a processing instruction inside element
    // content and takes time exponential in the depth of broken nested elements, so a damaged
    // block of a few dozen bytes would hang the host while it opens the project. Neither can
    // occur in a block we wrote.
    static bool holdsOneElementOnly (juce::String text)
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
    static bool isStrictUtf8 (const char* text, int numBytes)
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
    bool isPlausible (const void* data, int sizeInBytes)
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
