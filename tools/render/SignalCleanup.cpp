/*
 * Keeps the one unfinished output path and the worker pids in static storage that a signal handler
 * can read, and installs endNow for SIGINT, SIGTERM and SIGHUP. endNow removes that file, sends
 * SIGTERM to every registered worker and waits for each. It writes its message only in the main
 * process and exits with 128 plus the signal number. Deferred blocks the same signals for a scope
 * and restores the previous mask afterwards.
 */
#include "SignalCleanup.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // The last byte is never written by the copy, so the path always stays terminated.
    char unfinishedPath[4096] {};
    volatile std::sig_atomic_t hasUnfinishedFile = 0;
    volatile std::sig_atomic_t isWorker = 0;
    volatile pid_t workers[SignalCleanup::maxWorkers] {};

    constexpr int endingSignals[] = { SIGINT, SIGTERM, SIGHUP };

    void endNow (int signalNumber)
    {
        if (hasUnfinishedFile != 0)
            ::unlink (unfinishedPath);

        for (auto& worker : workers)
            if (worker > 0)
                ::kill (worker, SIGTERM);

        // All workers are signalled before any is waited for, so they clean up at the same time.
        for (auto& worker : workers)
            if (worker > 0)
                ::waitpid (worker, nullptr, 0);

        if (isWorker == 0)
        {
            static constexpr char message[] = "orbel-render: interrupted; no output file was left behind\n";
            // sizeof minus one leaves out the terminating null; the result of write is
            // deliberately ignored.
            [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        }

        ::_exit (128 + signalNumber);
    }

    sigset_t endingSignalSet()
    {
        sigset_t set;
        sigemptyset (&set);

        for (auto signalNumber : endingSignals)
            sigaddset (&set, signalNumber);

        return set;
    }
}

void SignalCleanup::install()
{
    struct sigaction action {};
    action.sa_handler = endNow;
    action.sa_mask = endingSignalSet();     // one cleanup at a time

    for (auto signalNumber : endingSignals)
        sigaction (signalNumber, &action, nullptr);

    // A reader of standard output that goes away (| head) must not end a batch in silence.
    ::signal (SIGPIPE, SIG_IGN);
}

void SignalCleanup::setUnfinishedFile (const char* path) noexcept
{
    // Cleared first, so a signal arriving during the copy never unlinks a half-copied path.
    hasUnfinishedFile = 0;
    std::strncpy (unfinishedPath, path, sizeof (unfinishedPath) - 1);
    hasUnfinishedFile = 1;
}

void SignalCleanup::clearUnfinishedFile() noexcept
{
    hasUnfinishedFile = 0;
}

void SignalCleanup::addWorker (pid_t pid) noexcept
{
    for (auto& worker : workers)
    {
        if (worker == 0)
        {
            worker = pid;
            return;
        }
    }
}

void SignalCleanup::removeWorker (pid_t pid) noexcept
{
    for (auto& worker : workers)
        if (worker == pid)
            worker = 0;
}

void SignalCleanup::becomeWorker() noexcept
{
    // The workers copied from the parent belong to the main process, not this one.
    for (auto& worker : workers)
        worker = 0;

    isWorker = 1;
}

SignalCleanup::Deferred::Deferred() noexcept
{
    const auto set = endingSignalSet();
    ::sigprocmask (SIG_BLOCK, &set, &previous);
}

SignalCleanup::Deferred::~Deferred()
{
    ::sigprocmask (SIG_SETMASK, &previous, nullptr);
}
