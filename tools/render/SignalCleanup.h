#pragma once

#include <csignal>
#include <sys/types.h>

// Ctrl-C, kill and a closed terminal end orbel-render at once, wherever it is (reading a state,
// rendering, waiting for the disk), and the one unfinished output file goes with it: the handler
// removes it, says so on standard error and exits with 128 + the signal's number. Only calls
// that are safe inside a signal handler are made there.
//
// A batch rendered by several worker processes ends the same way: the main process stops every
// worker it has, waits until each has removed its own unfinished file, and only then says so
// and exits. A closed standard output (SIGPIPE) ends nothing; the write fails and says why.
class SignalCleanup
{
public:
    static void install();

    // The temporary file being written, or none. The path is copied; at most one at a time.
    static void setUnfinishedFile (const char* path) noexcept;
    static void clearUnfinishedFile() noexcept;

    // Worker processes of a batch, which an interrupted main process stops and waits for.
    static constexpr int maxWorkers = 256;
    static void addWorker (pid_t pid) noexcept;
    static void removeWorker (pid_t pid) noexcept;

    // In a new worker, right after it is forked: it has no workers, and leaves the one message
    // about the interruption to the main process.
    static void becomeWorker() noexcept;

    // Holds the ending signals back while a worker is started and registered, so that no
    // worker escapes the cleanup.
    class Deferred
    {
    public:
        Deferred() noexcept;
        ~Deferred();

    private:
        sigset_t previous {};
    };
};
