#!/usr/bin/env bash
# CPU of the gimcal window on a live connection, measured from /proc/<pid>/stat
# by gimcal_link_load over a span of seconds:
#   1. connected, nothing arrives                      limit:  1 % of a core
#   2. gimbal-sim --rate max (a full 500000 baud line,
#      every periodic request answered)                limit: 20 % of a core,
#                                                      and no valid frame lost
# A frame is lost when the sender's sequence numbers skip it. One that reached
# the line damaged or cut short (the sender paused > 100 ms inside it) was
# never a valid frame: the decoder counts it as invalid. So the frames lost by
# the window are those missing beyond the invalid ones.
# Usage: scripts/bench-gimcal.sh [seconds]   (BUILD_DIR, default build-bench-gimcal)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build=${BUILD_DIR:-build-bench-gimcal}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DK75_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target gimcal_link_load gimbal-sim > /dev/null

load="$build/bench/gimcal_link_load"
sim="$build/sim/gimbal-sim"

figure() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<< "$2"; }

echo "== connected, no input (${seconds} s) =="
idle=$("$load" --idle --seconds "$seconds")
echo "$idle"

echo "== gimbal-sim --rate max (${seconds} s) =="
simout=$(mktemp)
"$sim" --rate max > "$simout" 2>&1 &
sim_pid=$!
stop_sim() {
  kill "$sim_pid" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}
trap 'stop_sim; rm -f "$simout"' EXIT
for _ in $(seq 50); do grep -q "serving on" "$simout" && break; sleep 0.1; done
device=$(sed -n 's/^gimbal-sim: serving on //p' "$simout")
[ -n "$device" ] || { echo "gimbal-sim did not start: $(cat "$simout")"; exit 1; }
busy=$("$load" --device "$device" --seconds "$seconds")
echo "$busy"

idle_cpu=$(figure cpu_percent "$idle")
busy_cpu=$(figure cpu_percent "$busy")
missing=$(figure missing "$busy")
invalid=$(figure invalid "$busy")
verdict=0
awk -v c="$idle_cpu" 'BEGIN { exit !(c <= 1) }' || { echo "idle CPU ${idle_cpu} % is above 1 %"; verdict=1; }
awk -v c="$busy_cpu" 'BEGIN { exit !(c <= 20) }' || { echo "CPU at full rate ${busy_cpu} % is above 20 %"; verdict=1; }
lost=$((missing > invalid ? missing - invalid : 0))
[ "$lost" = 0 ] || { echo "valid frames lost: ${lost}"; verdict=1; }
frames=$(figure frames "$busy")
echo "idle ${idle_cpu} % (limit 1), full rate ${busy_cpu} % (limit 20) over ${frames} frames;" \
  "missing from the numbering ${missing}, invalid on the line ${invalid}, valid lost ${lost}"
exit $verdict
