#pragma once

#include "CheckedFileStream.h"
#include "RenderOptions.h"

#include <memory>

// An output file that appears complete or not at all. Everything is written to a hidden
// temporary file in the target's own folder (so the final rename stays on one file system and is
// atomic); commit() moves it into place only if every byte reached the disk, and the destructor
// removes it otherwise: when the render stops with an error, and (through SignalCleanup) when the
// program is interrupted.
class SafeOutputFile
{
public:
    // Throws an I/O RenderError when the folder is missing or cannot be written to.
    SafeOutputFile (const FileArgument& target, bool replaceExisting);
    ~SafeOutputFile();

    // The stream to write to; call once. It must be destroyed (by whoever owns it by then)
    // before commit().
    std::unique_ptr<juce::OutputStream> takeStream();

    // Throws an I/O RenderError naming the file and the reason if anything failed to write, and
    // a usage RenderError if, without replaceExisting, the target has appeared in the meantime.
    void commit();

    // Throws the I/O RenderError that commit() would throw, if a write has already failed.
    void throwIfFailed() const;

    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    // Whether the user could delete `target` themselves, which is all that replacing may ever
    // do. Like rm, it leaves write-protected files alone, and in a shared folder with the sticky
    // bit (/tmp) the files of others. True when there is nothing there.
    static bool mayReplace (const juce::File& target);

private:
    void moveIntoPlace();

    FileArgument target;
    bool replace;
    juce::File temporary;
    int fd = -1;
    CheckedFileStream::Status status;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (SafeOutputFile)
};
