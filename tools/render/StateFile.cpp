#include "StateFile.h"

#include "RenderError.h"
#include "SafeOutputFile.h"

namespace
{
    [[noreturn]] void refuse (const FileArgument& file, const juce::String& reason)
    {
        throw RenderError::io ((file.shown + " " + reason).toStdString());
    }

    // The element name the processor writes, taken from a state it saves itself.
    juce::String stateElementName()
    {
        Processor fresh;
        juce::MemoryBlock block;
        fresh.getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? xml->getTagName() : juce::String();
    }

    std::vector<float> parameterValues (Processor& processor)
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }
}

void StateFile::load (const FileArgument& file, Processor& processor)
{
    if (! file.file.existsAsFile())
        refuse (file, file.file.isDirectory() ? "is a folder, not a state file" : "does not exist");

    juce::MemoryBlock block;

    if (! file.file.loadFileAsData (block))
        refuse (file, "can't be read");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr || ! xml->hasTagName (stateElementName()))
        refuse (file, "is not an Orbel state (save one with --save-state)");

    // The processor ignores a block it cannot use without saying so (as hosts expect). Load it
    // into two processors whose parameters all start apart: the block took effect if they then
    // agree on every parameter it names.
    Processor first, second;

    for (auto* p : second.getParameters())
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 1.0f : 0.0f);

    first.setStateInformation (block.getData(), (int) block.getSize());
    second.setStateInformation (block.getData(), (int) block.getSize());

    const auto firstValues = parameterValues (first);
    const auto secondValues = parameterValues (second);
    auto named = 0;

    for (size_t i = 0; i < firstValues.size(); ++i)
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (first.getParameters()[(int) i]);

        if (parameter == nullptr || ! xml->hasAttribute (parameter->paramID))
            continue;

        ++named;

        if (firstValues[i] != secondValues[i])
            refuse (file, "is damaged: its " + parameter->paramID + " does not load");
    }

    if (named == 0)
        refuse (file, "holds no Orbel parameters");

    processor.setStateInformation (block.getData(), (int) block.getSize());
}

void StateFile::save (const FileArgument& file, Processor& processor, bool replaceExisting)
{
    if (file.file.isDirectory())
        throw RenderError::usage ((file.shown + " is a folder; --save-state needs a file name").toStdString());

    if (file.file.exists() && ! replaceExisting)
        throw RenderError::usage ((file.shown + " already exists (use --force to replace it)").toStdString());

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    SafeOutputFile output (file, replaceExisting);

    {
        auto stream = output.takeStream();
        stream->write (block.getData(), block.getSize());
    }

    output.commit();
}
