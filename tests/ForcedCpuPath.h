#pragma once

#include "dsp/CpuPath.h"

#include <gtest/gtest.h>

#include <vector>

// Runs a test on each signal path this CPU can run, so that the bit-exactness tests hold every
// path to the same output, not only the one the CPU would pick.
class ForcedCpuPath
{
public:
    explicit ForcedCpuPath (CpuPath path)
    {
        CpuPaths::force (path);
        EXPECT_EQ (CpuPaths::active(), path) << "the path was not forced; the test would prove nothing";
    }

    ~ForcedCpuPath()                           { CpuPaths::useFastest(); }

    static std::vector<CpuPath> supported()
    {
        std::vector<CpuPath> paths;

        for (const auto path : { CpuPath::baseline, CpuPath::avx2 })
            if (CpuPaths::supports (path))
                paths.push_back (path);

        return paths;
    }

    static const char* name (CpuPath path)     { return path == CpuPath::avx2 ? "AVX2 path" : "baseline path"; }

private:
    ForcedCpuPath (const ForcedCpuPath&) = delete;
    ForcedCpuPath& operator= (const ForcedCpuPath&) = delete;
};
