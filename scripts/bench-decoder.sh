#!/usr/bin/env bash
# Instructions per received byte of the frame decoder, checksum included.
# Counts the instructions of DecodeStream alone under callgrind for two stream
# lengths and divides the difference by the difference in bytes, so set-up and
# per-call costs drop out. Needs an optimised build; fails above the budget.
#
#   scripts/bench-decoder.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
budget=20
short_frames=20000
long_frames=120000

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$build_type" in
  Release | RelWithDebInfo) ;;
  *)
    echo "bench-decoder: $build is a '$build_type' build; instruction counts need Release or RelWithDebInfo" >&2
    exit 2
    ;;
esac
if grep -q '^K75_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "bench-decoder: $build is a sanitizer build; its counts mean nothing" >&2
  exit 2
fi
cmake --build "$build" --target decode_stream

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "<instructions> <bytes>" for one stream length.
measure() {
  local frames=$1 out="$work/callgrind.$1"
  local line
  line=$(valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='DecodeStream*' \
    "$build/bench/decode_stream" "$frames" 2>/dev/null)
  local bytes instructions
  bytes=$(echo "$line" | awk '{print $4}')
  instructions=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
  echo "bench-decoder: $line, $instructions instructions" >&2
  echo "$instructions $bytes"
}

short=$(measure "$short_frames")
long=$(measure "$long_frames")
read -r ir_short bytes_short <<<"$short"
read -r ir_long bytes_long <<<"$long"

awk -v irs="$ir_short" -v irl="$ir_long" -v bs="$bytes_short" -v bl="$bytes_long" -v budget="$budget" '
  BEGIN {
    per_byte = (irl - irs) / (bl - bs)
    printf "decoder: %.2f instructions per byte (budget %d)\n", per_byte, budget
    exit per_byte > budget ? 1 : 0
  }'
