#include "SafeOutputFile.h"

#include "RenderError.h"
#include "SignalCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::string describe (const FileArgument& file, const char* action, int errorCode)
    {
        return (juce::String ("can't ") + action + " " + file.shown + ": " + juce::String (std::strerror (errorCode))).toStdString();
    }

    mode_t permissionsForNewFiles()
    {
        // The temporary file starts private; the result gets what any new file would get.
        static const mode_t mask = []
        {
            const auto current = ::umask (022);
            ::umask (current);
            return current;
        }();

        return (mode_t) 0666 & ~mask;
    }
}

SafeOutputFile::SafeOutputFile (const FileArgument& targetFile, bool replaceExisting)
    : target (targetFile), replace (replaceExisting)
{
    const auto folder = target.file.getParentDirectory();

    if (! folder.exists())
        throw RenderError::io ("can't write " + target.shown.toStdString() + ": the folder "
                               + folder.getFullPathName().toStdString() + " does not exist");

    if (! folder.isDirectory())
        throw RenderError::io ("can't write " + target.shown.toStdString() + ": "
                               + folder.getFullPathName().toStdString() + " is not a folder");

    // Hidden, and named after the target so that a leftover from a power cut explains itself.
    const auto name = "." + target.file.getFileName().substring (0, 200) + ".orbel-render-XXXXXX";
    auto path = folder.getChildFile (name).getFullPathName().toStdString();

    int createError = 0;

    {
        // An interrupt between creating the file and registering it would leave it behind.
        const SignalCleanup::Deferred deferred;
        fd = ::mkstemp (path.data());
        createError = errno;

        if (fd >= 0)
            SignalCleanup::setUnfinishedFile (path.c_str());
    }

    if (fd < 0)
        throw RenderError::io (describe (target, "write", createError));

    temporary = juce::File (juce::String::fromUTF8 (path.c_str()));
    ::fchmod (fd, permissionsForNewFiles());
}

SafeOutputFile::~SafeOutputFile()
{
    if (fd >= 0)
        ::close (fd);

    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    SignalCleanup::clearUnfinishedFile();
}

std::unique_ptr<juce::OutputStream> SafeOutputFile::takeStream()
{
    jassert (fd >= 0);
    auto stream = std::make_unique<CheckedFileStream> (fd, status);
    fd = -1;
    return stream;
}

void SafeOutputFile::throwIfFailed() const
{
    if (status.error != 0)
        throw RenderError::io (describe (target, "write", status.error));
}

void SafeOutputFile::commit()
{
    jassert (status.closed);
    throwIfFailed();

    if (! status.closed)
        throw RenderError::io (describe (target, "write", EIO));

    {
        // Renamed and forgotten as one step, so an interrupt finds either the temporary file to
        // remove or the finished one to keep.
        const SignalCleanup::Deferred deferred;
        moveIntoPlace();
        committed = true;
        SignalCleanup::clearUnfinishedFile();
    }

    // Make the rename itself durable.
    const auto folderFd = ::open (target.file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
}

void SafeOutputFile::moveIntoPlace()
{
    const auto from = temporary.getFullPathName().toStdString();
    const auto to = target.file.getFullPathName().toStdString();

    if (replace)
    {
        if (::rename (from.c_str(), to.c_str()) != 0)
            throw RenderError::io (describe (target, "write", errno));

        return;
    }

    // Without replacing, the target must still be absent at the very moment the file appears:
    // another program may have created it while we rendered.
    auto result = -1;
   #if defined (__linux__) && defined (RENAME_NOREPLACE)
    result = ::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);

    if (result != 0 && errno != EINVAL && errno != ENOSYS)
    {
        if (errno == EEXIST)
            throw RenderError::usage (target.shown.toStdString() + " already exists (use --force to replace it)");

        throw RenderError::io (describe (target, "write", errno));
    }
   #endif

    if (result != 0)
    {
        // File systems without an atomic no-replace rename: a hard link fails if the name exists.
        // Without hard links either, check and rename, which leaves only a tiny window.
        if (::link (from.c_str(), to.c_str()) == 0)
        {
            ::unlink (from.c_str());
            return;
        }

        if (errno == EEXIST || target.file.exists())
            throw RenderError::usage (target.shown.toStdString() + " already exists (use --force to replace it)");

        if (::rename (from.c_str(), to.c_str()) != 0)
            throw RenderError::io (describe (target, "write", errno));
    }
}

bool SafeOutputFile::mayReplace (const juce::File& target)
{
    const auto folder = target.getParentDirectory().getFullPathName();
    struct stat folderInfo {}, fileInfo {};

    if (::stat (folder.toRawUTF8(), &folderInfo) != 0 || ::lstat (target.getFullPathName().toRawUTF8(), &fileInfo) != 0)
        return true;    // nothing there (any more): nothing to protect

    if (::access (folder.toRawUTF8(), W_OK | X_OK) != 0)
        return false;

    const auto user = ::geteuid();

    if ((folderInfo.st_mode & S_ISVTX) != 0 && user != 0 && user != fileInfo.st_uid && user != folderInfo.st_uid)
        return false;

    return S_ISLNK (fileInfo.st_mode) || ::access (target.getFullPathName().toRawUTF8(), W_OK) == 0;
}
