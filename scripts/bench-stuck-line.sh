#!/usr/bin/env bash
# How long each window's event loop is blocked while the far end of its line
# reads nothing (bench/stuck_line_bench.cpp: a pseudo-terminal whose other
# side is never read; a 10 ms timer measures the loop's lateness from inside).
#
# Usage: scripts/bench-stuck-line.sh [--seconds N] [--base COMMIT]
#   BUILD_DIR (default build) is configured and the two benches built if needed.
#   --base COMMIT also measures an older commit: a worktree of it is made at
#   BASE_TREE (default build-base/src; the harness is copied in, since older
#   commits lack it), built in BASE_TREE/build, and the figures of both printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
base=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --base) base="$2"; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--base COMMIT]" >&2; exit 2 ;;
  esac
done

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build=${BUILD_DIR:-build}
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

measure() {  # build dir, label
  local dir="$1" label="$2"
  cmake --build "$dir" -j2 --target stuck_line_bench_fcdemo stuck_line_bench_gimcal > /dev/null
  for tool in fcdemo gimcal; do
    printf '%-8s ' "$label"
    "$dir/bench/stuck_line_bench_$tool" --seconds "$seconds"
  done
}

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > /dev/null
measure "$build" "this"

if [ -n "$base" ]; then
  tree=${BASE_TREE:-build-base/src}
  if [ ! -d "$tree" ]; then
    mkdir -p "$(dirname "$tree")"
    git worktree add --detach "$tree" "$base" > /dev/null
  fi
  cp bench/stuck_line_bench.cpp "$tree/bench/"
  grep -q stuck_line_bench "$tree/bench/CMakeLists.txt" ||
    sed -n '/---- stuck line/,$p' bench/CMakeLists.txt >> "$tree/bench/CMakeLists.txt"
  [ -f "$tree/build/CMakeCache.txt" ] ||
    cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > /dev/null
  measure "$tree/build" "base"
fi
