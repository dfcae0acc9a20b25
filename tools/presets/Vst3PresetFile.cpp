#include "Vst3PresetFile.h"

namespace
{
    // The first two words of the component class ID in JUCE's VST3 wrapper (the build without
    // VST2 replacement); the manufacturer and plug-in codes follow.
    constexpr juce::uint32 componentIdWord1 = 0xABCDEF01;
    constexpr juce::uint32 componentIdWord2 = 0x9182FAEB;

    constexpr int formatVersion = 1;
    constexpr int classIdLength = 32;
    constexpr size_t headerSize = 4 + 4 + classIdLength + 8;

    void writeId (juce::MemoryOutputStream& out, const char* id)
    {
        out.write (id, 4);
    }
}

juce::String Vst3PresetFile::componentClassId (juce::uint32 manufacturerCode, juce::uint32 pluginCode)
{
    // Outside Windows the SDK lays each 32-bit word out most significant byte first and writes
    // the sixteen bytes as upper-case hex.
    juce::String text;

    for (auto word : { componentIdWord1, componentIdWord2, manufacturerCode, pluginCode })
        text << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();

    return text;
}

juce::MemoryBlock Vst3PresetFile::create (const juce::String& classId, const juce::MemoryBlock& componentState)
{
    jassert (classId.length() == classIdLength);

    // All numbers little-endian, whatever the machine.
    juce::MemoryOutputStream out;
    writeId (out, "VST3");
    out.writeInt (formatVersion);
    out.write (classId.toRawUTF8(), classIdLength);
    const auto chunkOffset = (juce::int64) headerSize;
    out.writeInt64 (chunkOffset + (juce::int64) componentState.getSize());   // where the chunk list starts

    out.write (componentState.getData(), componentState.getSize());

    writeId (out, "List");
    out.writeInt (1);
    writeId (out, "Comp");
    out.writeInt64 (chunkOffset);
    out.writeInt64 ((juce::int64) componentState.getSize());

    return out.getMemoryBlock();
}
