#pragma once

// Ctrl-C, kill and a closed terminal end orbel-render at once, wherever it is (reading a state,
// rendering, waiting for the disk), and the one unfinished output file goes with it: the handler
// removes it, says so on standard error and exits with 128 + the signal's number. Only calls
// that are safe inside a signal handler are made there.
class SignalCleanup
{
public:
    static void install();

    // The temporary file being written, or none. The path is copied; at most one at a time.
    static void setUnfinishedFile (const char* path) noexcept;
    static void clearUnfinishedFile() noexcept;
};
