#include "SignalCleanup.h"

#include <csignal>
#include <initializer_list>
#include <cstring>
#include <unistd.h>

namespace
{
    char unfinishedPath[4096] {};
    volatile std::sig_atomic_t hasUnfinishedFile = 0;

    void endNow (int signalNumber)
    {
        if (hasUnfinishedFile != 0)
            ::unlink (unfinishedPath);

        static constexpr char message[] = "orbel-render: interrupted; no output file was left behind\n";
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        ::_exit (128 + signalNumber);
    }
}

void SignalCleanup::install()
{
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset (&action.sa_mask);

    for (auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}

void SignalCleanup::setUnfinishedFile (const char* path) noexcept
{
    hasUnfinishedFile = 0;
    std::strncpy (unfinishedPath, path, sizeof (unfinishedPath) - 1);
    hasUnfinishedFile = 1;
}

void SignalCleanup::clearUnfinishedFile() noexcept
{
    hasUnfinishedFile = 0;
}
