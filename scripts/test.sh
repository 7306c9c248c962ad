#!/usr/bin/env bash
# Sets up, checks the sources (layering, format), builds and runs every
# test: the optimised build (warnings as errors) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build; then a short run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

status=0
scripts/check_sources.sh || status=1

jobs=$(nproc)
# Many tests wait on timers, displays and child programs more than they
# compute: at least four run at once, even on two cores.
test_jobs=$((jobs < 4 ? 4 : jobs))
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Line tables only (-g1): stack traces keep their lines, and the build is a
# quarter faster than with full debug information. The benchmarks are no
# tests; a build configured by hand has them (NOEDA_BUILD_BENCH=ON). The
# prefix is the Debian package's, which its tests make from this tree.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOEDA_WERROR=ON \
  -DNOEDA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/release -j "$jobs"

# The sanitizers watch our own C++: the core and the adapters. The Qt shell's
# views and program are Qt's machinery more than ours, and its tests run in
# the optimised build; leaving them out here keeps the command within half
# an hour on two cores.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOEDA_WERROR=ON \
  -DNOEDA_SANITIZE=ON -DNOEDA_BUILD_BENCH=OFF -DNOEDA_BUILD_SHELL=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1"
cmake --build build/sanitize -j "$jobs"

ctest --test-dir build/release --output-on-failure -j "$test_jobs" || status=1
ctest --test-dir build/sanitize --output-on-failure -j "$test_jobs" || status=1
# The crash trials' figure, from the tests' log: ctest shows output only on
# failure.
for build in release sanitize; do
  sed -n "s/^Crash trials:/Crash trials ($build build):/p" \
    "build/$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
done

# Every parser of outside input under libFuzzer, built with clang: the kept
# regressions replayed, then 20 seconds of fuzzing each, a target per core.
scripts/fuzz_check.sh 20 || status=1
exit $status
