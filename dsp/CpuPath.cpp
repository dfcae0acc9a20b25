/*
 * Chooses which instruction-set path the signal path runs, from a CPU check made once at start-up,
 * unless a test forces a path.
 */
#include "CpuPath.h"

#include <atomic>

namespace
{
    // Without the AVX2 build path this is false, so only the baseline counts as supported.
    bool detectAvx2() noexcept
    {
       #if ORBEL_AVX2_PATH
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
       #else
        return false;
       #endif
    }

    // Looked up once, before any audio runs; the audio thread then only reads these.
    const bool hasAvx2 = detectAvx2();

    constexpr int notForced = -1;
    std::atomic<int> forcedPath { notForced };
}

bool CpuPaths::supports (CpuPath path) noexcept
{
    return path == CpuPath::baseline || hasAvx2;
}

CpuPath CpuPaths::active() noexcept
{
    const auto forced = forcedPath.load (std::memory_order_relaxed);

    if (forced != notForced)
        return (CpuPath) forced;

    return hasAvx2 ? CpuPath::avx2 : CpuPath::baseline;
}

void CpuPaths::force (CpuPath path) noexcept
{
    // A path the CPU cannot run clears any forcing, so the fastest supported path runs instead.
    forcedPath.store (supports (path) ? (int) path : notForced, std::memory_order_relaxed);
}

void CpuPaths::useFastest() noexcept
{
    forcedPath.store (notForced, std::memory_order_relaxed);
}
