#!/usr/bin/env bash
# Builds everything and passes every test: unit tests, the real-host tests on the built VST3 and
# LV2 bundles, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# and a bounded run of the state fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# ccache: paths relative to the checkout and no working folder in the hash, so a fresh clone
# on a machine that has built Orbel before reuses what it compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs="${ORBEL_JOBS:-$(nproc)}"

echo "== Release build and tests"
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build (clang, ASan + UBSan, libFuzzer)"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORBEL_BUILD_TESTS=ON -DORBEL_SANITIZE=ON -DORBEL_FUZZ=ON > /dev/null
cmake --build build-sanitize -j "$jobs" --target OrbelTests OrbelStateFuzzer
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure
