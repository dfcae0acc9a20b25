#pragma once

#include <functional>
#include <vector>

// Renders the files of a batch in worker processes, a few at a time. A process of its own per
// file keeps each render exactly what a single render of that file gives: the processor's slow
// drift draws from the process-wide rand() sequence, which threads would share. Each worker
// writes its own summary and error lines; the main process keeps the one progress display and
// the count. When the main process is interrupted it stops its workers, which remove their
// unfinished files (SignalCleanup).
class ParallelBatch
{
public:
    // Runs renderFile (i) for every i in [0, numFiles) in a worker process, at most `width` at
    // once, and returns each file's exit status (1 for a worker that died). renderFile returns
    // the worker's exit status. afterEach is called in the main process with the number of
    // files done so far.
    static std::vector<int> run (int numFiles, int width, const std::function<int (int)>& renderFile,
                    const std::function<void (int done)>& afterEach);
};
