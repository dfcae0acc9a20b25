#pragma once

// The C library's rand() sequence (glibc's additive-feedback generator), shared by the whole
// process like the C library's own, but without its lock, so the audio thread can draw from it.
// A fresh process starts where the C library starts (as after srand (1)), and a single thread
// drawing from it gets exactly the values rand() would give. Concurrent callers never block;
// like callers of rand() they then share one sequence between them.
class ProcessRandom
{
public:
    // Like rand(): a value in [0, 2^31).
    static int next() noexcept;

    // Like srand(): restarts the shared sequence. Meant for tests; not safe against concurrent
    // next() calls in the sense that they may see a half-restarted state (never a crash).
    static void seed (unsigned int seedValue) noexcept;
};
