/*
 * Runs a batch by forking one worker per file, keeping at most `width` alive at once, and collects
 * their exit statuses through waitpid. Each fork, and the SignalCleanup bookkeeping on both sides
 * of it, happens inside one Deferred scope. If fork fails while no worker is running, the file is
 * rendered in this process; otherwise the loop waits for a worker to end and tries again.
 */
#include "ParallelBatch.h"

#include "SignalCleanup.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    void say (const std::string& line)
    {
        // This writes straight to the stderr descriptor, bypassing the stdio buffers that fork
        // would otherwise duplicate.
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, line.data(), line.size());
    }
}

std::vector<int> ParallelBatch::run (int numFiles, int width, const std::function<int (int)>& renderFile,
                        const std::function<void (int done)>& afterEach)
{
    std::map<pid_t, int> running;
    // Statuses start at 1, so a file whose worker died of a signal, or was never reaped, keeps a
    // failure status.
    std::vector<int> statuses ((size_t) numFiles, 1);
    auto next = 0, done = 0;

    // Nothing buffered may be written twice, once by each process.
    std::fflush (nullptr);

    while (done < numFiles)
    {
        while (next < numFiles && (int) running.size() < width)
        {
            pid_t pid = -1;

            {
                // Before the Deferred guard ends, the child marks itself a worker and the parent
                // records the child's pid.
                const SignalCleanup::Deferred deferred;
                pid = ::fork();

                if (pid == 0)
                    SignalCleanup::becomeWorker();
                else if (pid > 0)
                    SignalCleanup::addWorker (pid);
            }

            if (pid == 0)
            {
                const auto status = renderFile (next);
                // _exit skips atexit handlers and stdio's own flushing, so output is flushed by
                // hand first.
                std::fflush (nullptr);
                ::_exit (status);
            }

            if (pid < 0)
            {
                // No more processes to be had: render this one here, the rest as workers end.
                if (running.empty())
                {
                    statuses[(size_t) next] = renderFile (next);
                    ++next;
                    afterEach (++done);
                }

                break;
            }

            running[pid] = next++;
        }

        int status = 0;
        const auto pid = ::waitpid (-1, &status, 0);

        if (pid < 0)
        {
            // An interrupted wait is retried; any other failure, typically ECHILD, ends the loop
            // and leaves the unreaped files at status 1.
            if (errno == EINTR)
                continue;

            break;      // no workers left to wait for
        }

        const auto found = running.find (pid);

        // A child this loop did not start is reaped and otherwise ignored.
        if (found == running.end())
            continue;

        const auto index = (size_t) found->second;
        SignalCleanup::removeWorker (pid);
        running.erase (found);

        if (WIFEXITED (status))
            statuses[index] = WEXITSTATUS (status);
        else
            say ("orbel-render: the worker rendering file " + std::to_string (index + 1) + " of the batch died of signal "
                 + std::to_string (WTERMSIG (status)) + "\n");

        afterEach (++done);
    }

    return statuses;
}
