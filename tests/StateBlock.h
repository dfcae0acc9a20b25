#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Builds host state blocks by hand, in the envelope hosts store: magic "VC2!", the length of
// the text, the text and a zero byte. Writing the bytes ourselves keeps the tests independent
// of the code that reads them.
namespace StateBlock
{
    // Raw bytes: the text goes in exactly as given, so tests can hand over malformed UTF-8.
    inline std::vector<uint8_t> wrap (const std::string& text, uint32_t magic = 0x21324356)
    {
        std::vector<uint8_t> block;

        const auto putLittleEndian = [&block] (uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                block.push_back (static_cast<uint8_t> (value >> (8 * i)));
        };

        putLittleEndian (magic);
        putLittleEndian (static_cast<uint32_t> (text.size()));
        block.insert (block.end(), text.begin(), text.end());
        block.push_back (0);
        return block;
    }

    inline std::vector<uint8_t> wrap (const juce::String& xmlText, uint32_t magic = 0x21324356)
    {
        return wrap (xmlText.toStdString(), magic);
    }

    inline std::vector<uint8_t> element (const std::string& tagAndAttributes)
    {
        return wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tagAndAttributes + "/>");
    }
}
