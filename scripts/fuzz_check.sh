#!/usr/bin/env bash
# Builds every libFuzzer target with clang (address and undefined-behaviour
# sanitizers) in build/fuzz, replays the inputs kept in fuzz/regressions/,
# then fuzzes each target for a short while from its seeds, as many at once
# as the machine has cores. A fault fails the command with the input's path
# and the command that replays it. Part of the test command.
#   scripts/fuzz_check.sh [seconds per target, default 20]
# FUZZ_JOBS sets how many targets run at once (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
command -v clang++ >/dev/null || { echo "the fuzzers need clang (scripts/setup.sh)" >&2; exit 2; }

folder=build/fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$folder" -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mapfile -t targets < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
results="$folder/results"
rm -rf "$results"
mkdir -p "$results"

# One target: its regressions one by one, then the timed run. Writes the
# outcome to $results/<target>.status, the libFuzzer output to .log.
check_target() {
  local target=$1 log="$results/$1.log" artifacts="$folder/artifacts/$1"
  local corpus="$folder/corpus/$1" regressions="fuzz/regressions/$1"
  mkdir -p "$artifacts" "$corpus"
  if [[ -d "$regressions" ]]; then
    local input
    for input in "$regressions"/*; do
      if ! "$folder/$target" -timeout=10 "$input" >"$log" 2>&1; then
        echo "the kept input $input fails again; replay: $folder/$target $input" \
          >"$results/$target.status"
        return 1
      fi
    done
  fi
  # -timeout: one input running this long is a hang, and a fault.
  if "$folder/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo ok >"$results/$target.status"
    return 0
  fi
  local input
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [[ -n "$input" ]]; then
    echo "a fault on $input (keep it in $regressions/); replay: $folder/$target $input" \
      >"$results/$target.status"
  else
    echo "libFuzzer failed without an input; its output: $log" >"$results/$target.status"
  fi
  return 1
}

running=0
for target in "${targets[@]}"; do
  check_target "$target" &
  if ((++running >= jobs)); then
    wait -n || true
    ((running--))
  fi
done
wait

# The figures, then every fault with the sanitizer's report.
status=0
for target in "${targets[@]}"; do
  log="$results/$target.log"
  outcome=$(cat "$results/$target.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1 || true)
  echo "$target: ${runs:-0} runs, ${rate:-0}/s, ${coverage:-no coverage}: $outcome"
  if [[ "$outcome" != ok ]]; then
    status=1
    grep -E -A40 '^==[0-9]+==ERROR|runtime error:|deadly signal|^Running:' "$log" | head -n 60 || true
  fi
done
exit $status
