#!/usr/bin/env bash
# Sets up, builds and runs Noeda on the user's desktop, in the foreground until
# "Quit" in its menu or Ctrl+C. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target noeda
exec build/release/src/app/noeda "$@"
