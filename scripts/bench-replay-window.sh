#!/usr/bin/env bash
# Replay in the fcdemo window (offscreen): a 1-million-frame telemetry log
# played at max speed, with frames per CPU second, CPU time and peak memory
# (ru_maxrss, and the window's own before the replay); then a one-hour
# full-rate log (5.6 million frames) indexed and sought in.
#
#   scripts/bench-replay-window.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK75_BUILD_BENCH=ON
fi
cmake --build "$build" --target replay_window_bench
bench=$build/bench/replay_window_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$bench" make "$work/million.tlog" 1000000
"$bench" play "$work/million.tlog"
"$bench" make "$work/hour.tlog" 5600000
"$bench" seek "$work/hour.tlog"
