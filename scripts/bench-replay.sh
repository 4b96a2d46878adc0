#!/usr/bin/env bash
# Replay without a window: a 1-million-frame log (.tlog and fcdemo's CSV) read
# at max speed through the pacer and the decoder, with frames per second, CPU
# time and peak memory (ru_maxrss); then a one-hour full-rate log (5.6 million
# frames) indexed and sought in, warm and with its pages dropped from the cache.
# With --gigabyte also a 1 GB log (26 million frames) played, for its memory.
#
#   scripts/bench-replay.sh [BUILD_DIR] [--gigabyte]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
gigabyte=false
for arg in "$@"; do
  case $arg in
    --gigabyte) gigabyte=true ;;
    *) build=$arg ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target replay_bench

bench=$build/bench/replay_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" make "$work/million.tlog" 1000000
"$bench" csv "$work/million.tlog" "$work/million.csv"
"$bench" play "$work/million.tlog"
"$bench" play "$work/million.csv"

"$bench" make "$work/hour.tlog" 5600000
"$bench" seek "$work/hour.tlog"
"$bench" seek "$work/hour.tlog" --cold
"$bench" csv "$work/hour.tlog" "$work/hour.csv"
"$bench" seek "$work/hour.csv"
rm -f "$work/hour.csv"

if $gigabyte; then
  rm -f "$work/million.tlog" "$work/million.csv"
  "$bench" make "$work/gigabyte.tlog" 26000000
  "$bench" play "$work/gigabyte.tlog"
fi
