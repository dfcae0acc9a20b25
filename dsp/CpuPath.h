#pragma once

// The instruction sets the signal path has code for. Every path gives the same bits; they
// differ in speed only. The baseline is SSE2 on x86 and portable vector code elsewhere.
enum class CpuPath
{
    baseline,
    avx2
};

#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
 #define ORBEL_AVX2_PATH 1
#else
 #define ORBEL_AVX2_PATH 0
#endif

namespace CpuPaths
{
    // Whether this CPU can run the path.
    bool supports (CpuPath path) noexcept;

    // The path every processor runs now: the fastest this CPU supports, unless forced.
    CpuPath active() noexcept;

    // For tests: makes every processor run the given path (which the CPU must support) until
    // useFastest() is called.
    void force (CpuPath path) noexcept;
    void useFastest() noexcept;
}
