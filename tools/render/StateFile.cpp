#include "StateFile.h"

#include "RenderError.h"
#include "SafeOutputFile.h"

namespace
{
    [[noreturn]] void refuse (const FileArgument& file, const juce::String& reason)
    {
        throw RenderError::io ((file.shown + " " + reason).toStdString());
    }
}

void StateFile::load (const FileArgument& file, Processor& processor)
{
    if (! file.file.existsAsFile())
        refuse (file, file.file.isDirectory() ? "is a folder, not a state file" : "does not exist");

    juce::MemoryBlock block;

    if (! file.file.loadFileAsData (block))
        refuse (file, "can't be read");

    // Only the processor's own loader looks inside the bytes: it is the one built to survive
    // anything a host might hand it, and it ignores what it cannot use without saying so. To
    // tell whether it used the block, load it into two processors whose parameters all start
    // apart: every parameter the block holds ends up the same in both.
    Processor first, second;

    for (auto* p : second.getParameters())
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 1.0f : 0.0f);

    first.setStateInformation (block.getData(), (int) block.getSize());
    second.setStateInformation (block.getData(), (int) block.getSize());

    auto loaded = 0;

    for (int i = 0; i < first.getParameters().size(); ++i)
        if (first.getParameters()[i]->getValue() == second.getParameters()[i]->getValue())
            ++loaded;

    if (loaded == 0)
        refuse (file, "is not an Orbel state, or it is damaged (save one with --save-state)");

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
