#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer + UndefinedBehaviorSanitizer (the benchmarks too,
# so that they keep building) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# Compiler caching across clones of the repository: paths below the clone are hashed relative to it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVEL_SANITIZE=ON -DSORVEL_BUILD_TESTS=ON \
    -DSORVEL_BUILD_BENCH=ON
cmake --build build/asan -j "$jobs"
# Qt and its plugins keep a few allocations until exit on purpose; leaks are checked by the sanitizer's
# suppression file instead of being turned off.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# libFuzzer targets (fuzz/*.cpp): built with clang in a build folder of their own, then each one runs for a
# bounded time from its seeds in fuzz/corpus/<target>/ (when there are any); a crash fails the run and leaves
# its input in build/fuzz/artifacts/.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVEL_BUILD_FUZZ=ON \
    -DSORVEL_BUILD_TESTS=OFF
cmake --build build/fuzz -j "$jobs"
fuzz_seconds=${SORVEL_FUZZ_SECONDS:-20}
mkdir -p build/fuzz/artifacts
for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    name=$(basename "$target")
    name=${name#fuzz_}
    work=$(mktemp -d)
    seeds=()
    if [ -d "fuzz/corpus/$name" ]; then
        seeds=("fuzz/corpus/$name")
    fi
    echo "fuzzing $name for ${fuzz_seconds}s"
    QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
        -artifact_prefix="$PWD/build/fuzz/artifacts/$name-" "$work" "${seeds[@]}"
    rm -rf "$work"
done

# The unit, integration and end-to-end tests last, so that ctest's summary closes the output.
(cd build/asan && ctest --output-on-failure -j "$jobs" --timeout 300)
