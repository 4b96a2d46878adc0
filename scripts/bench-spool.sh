#!/usr/bin/env bash
# Time and peak memory (ru_maxrss) of a one-hour full-rate recording (5.6
# million 32-byte MOUNT_ORIENTATION frames): written to the spool, then saved
# as CSV; and for comparison the same rows kept as the in-memory list.
#
#   scripts/bench-spool.sh [BUILD_DIR] [FRAMES]     (default: build 5600000)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
frames=${2:-5600000}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target spool_csv_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/spool_csv_bench" --frames "$frames" --folder "$work"
"$build/bench/spool_csv_bench" --frames "$frames" --folder "$work" --in-memory
