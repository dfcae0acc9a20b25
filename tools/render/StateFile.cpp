#include "StateFile.h"

#include "RenderError.h"
#include "SafeOutputFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace
{
    [[noreturn]] void refuse (const FileArgument& file, const juce::String& reason)
    {
        throw RenderError::io ((file.shown + " " + reason).toStdString());
    }
}

void StateFile::load (const FileArgument& file, Processor& processor)
{
    // Looked at before it is opened: a pipe or a device could block or never end.
    struct stat info {};

    if (::stat (file.file.getFullPathName().toRawUTF8(), &info) != 0)
        refuse (file, errno == ENOENT ? juce::String ("does not exist") : "can't be read: " + juce::String (std::strerror (errno)));

    if (S_ISDIR (info.st_mode))
        refuse (file, "is a folder, not a state file");

    if (! S_ISREG (info.st_mode))
        refuse (file, "is not a regular file (a pipe or a device?); a state is a file saved with --save-state");

    if (info.st_size > maxBytes)
        refuse (file, "is " + juce::String ((juce::int64) info.st_size) + " bytes; an Orbel state is a few hundred, so this is not one");

    juce::MemoryBlock block;
    juce::FileInputStream stream (file.file);

    if (stream.failedToOpen())
        refuse (file, "can't be read: " + stream.getStatus().getErrorMessage());

    // Never more than the size allowed, even if the file grows while it is read.
    stream.readIntoMemoryBlock (block, maxBytes + 1);

    if ((juce::int64) block.getSize() > maxBytes)
        refuse (file, "grew past " + juce::String (maxBytes) + " bytes while it was read; an Orbel state is a few hundred");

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

    if (! SafeOutputFile::mayReplace (file.file))
        throw RenderError::usage ((file.shown + " is write-protected or not yours to delete; --force replaces only files you could delete").toStdString());

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    SafeOutputFile output (file, replaceExisting);

    {
        auto stream = output.takeStream();
        stream->write (block.getData(), block.getSize());
    }

    output.commit();
}
