#!/usr/bin/env bash
# Configures and builds a Release tree in build/ with the tools, tests and benchmarks. Extra
# arguments are build targets.
set -euo pipefail
cd "$(dirname "$0")/.."

# ccache: paths relative to the checkout and no working folder in the hash, so a fresh clone
# on a machine that has built Orbel before reuses what it compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs="${ORBEL_JOBS:-$(nproc)}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORBEL_BUILD_TOOLS=ON -DORBEL_BUILD_TESTS=ON -DORBEL_BUILD_BENCHMARKS=ON > build.configure.log 2>&1 \
    || { cat build.configure.log; exit 1; }
rm -f build.configure.log

if (($# > 0)); then
    cmake --build build -j "$jobs" --target "$@"
else
    cmake --build build -j "$jobs"
fi
