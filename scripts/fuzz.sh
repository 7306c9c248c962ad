#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) in build/fuzz and runs one of them for a while, starting from
# its seeds in fuzz/corpus/<target>/ and the inputs kept in
# fuzz/regressions/<target>/.
#   scripts/fuzz.sh <target> [seconds]     e.g. scripts/fuzz.sh fuzz_host_session 300
# New inputs go to build/fuzz/corpus/<target>/, a crash to
# build/fuzz/artifacts/<target>/, so the committed seeds stay as they are.
# A fault's input, once fixed, is kept in fuzz/regressions/<target>/, which
# scripts/fuzz_check.sh replays in the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?"usage: scripts/fuzz.sh <target> [seconds]; targets: $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//' | tr '\n' ' ')"}
seconds=${2:-60}
[[ -f "fuzz/$target.cpp" ]] || { echo "no fuzz target $target in fuzz/" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "the fuzzers need clang (apt-get install clang)" >&2; exit 2; }

folder=build/fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$folder" --target "$target" -j "${FUZZ_BUILD_JOBS:-4}"

corpus="$folder/corpus/$target"
artifacts="$folder/artifacts/$target"
mkdir -p "$corpus" "$artifacts" "fuzz/corpus/$target"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
corpora=("$corpus" "fuzz/corpus/$target")
[[ -d "fuzz/regressions/$target" ]] && corpora+=("fuzz/regressions/$target")
exec "$folder/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
  -max_len=4096 -artifact_prefix="$artifacts/" "${corpora[@]}"
