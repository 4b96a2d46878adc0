#!/usr/bin/env bash
# CPU of the gimcal window on a live connection, measured (getrusage)
# by gimcal_link_load over a span of seconds, each beside its target. The
# script fails only on a wrong result (a valid frame lost, a measurement that
# did not happen); a figure above its target is reported, since a shared or
# loaded machine moves the figures.
#   1. connected, nothing arrives                      target:  0.3 % of a core
#   2. gimbal-sim --rate max (a full 500000 baud line,
#      every periodic request answered)                target: 20 % of a core,
#                                                      and no valid frame lost (must hold)
#   3. under Xvfb, gimcal and the X server together (utime + stime of both
#      from /proc): connected and idle                  target:  0.3 % of a core
#      at gimbal-sim --rate max                         target:  2 % of a core
#      ROUNDS times (default 1); when BASE_BUILD_DIR holds a Release build of
#      an earlier commit (gimcal_link_load and gimbal-sim), that build in each
#      round right after this one, for comparison
#   4. frame-to-screen latency under Xvfb: orientation reports written at a
#      steady 200 frames/s until their boot time is painted in the label
#      (gimcal_latency), 99th percentile               target: 60 ms
#      (BASE_BUILD_DIR's gimcal_latency too, when it has one)
# A frame is lost when the sender's sequence numbers skip it. One that reached
# the line damaged or cut short (the sender paused > 100 ms inside it) was
# never a valid frame: the decoder counts it as invalid. So the frames lost by
# the window are those missing beyond the invalid ones.
# Usage: scripts/bench-gimcal.sh [seconds] [Xvfb seconds]
#        (BUILD_DIR, default build-bench, is a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-window-lib.sh

seconds=${1:-10}
x_seconds=${2:-20}

build_bench gimcal_link_load gimcal_latency gimbal-sim
load="$build/bench/gimcal_link_load"

print_machine_load

echo "== connected, no input (${seconds} s) =="
idle=$("$load" --idle --seconds "$seconds")
echo "$idle"

echo "== gimbal-sim --rate max (${seconds} s) =="
start_sim "$build/sim/gimbal-sim" "$work/sim.out" --rate max
[ -n "$sim_device" ] || { echo "gimbal-sim did not start: $(cat "$work/sim.out")"; exit 1; }
busy=$("$load" --device "$sim_device" --seconds "$seconds")
echo "$busy"

stop_sim

echo "== under Xvfb: gimcal and the X server (${x_seconds} s each) =="
start_xvfb
gimcal_x() { under_x gimcal 'frames=[0-9]*\|missing=[0-9]*\|invalid=[0-9]*' "$@"; }
x_rounds gimcal_x

echo "== frame-to-screen latency under Xvfb (200 frames/s, ${seconds} s) =="
window_latency gimcal "$seconds"
p99=$(figure p99_ms "$latency")
stop_xvfb

idle_cpu=$(figure cpu_percent "$idle")
busy_cpu=$(figure cpu_percent "$busy")
missing=$(figure missing "$busy")
invalid=$(figure invalid "$busy")
[ -n "$idle_cpu" ] && [ -n "$busy_cpu" ] || fail "no CPU figure"
awk -v c="$p99" 'BEGIN { exit !(c != "" && c >= 0) }' || fail "no latency measured"
lost=$((missing > invalid ? missing - invalid : 0))
[ "$lost" = 0 ] || fail "valid frames lost: ${lost}"
frames=$(figure frames "$busy")
echo "== summary (figure, target, verdict) =="
echo "idle ${idle_cpu} % (0.3: $(against "$idle_cpu" 0.3)), full rate ${busy_cpu} % (20: $(against "$busy_cpu" 20))" \
  "over ${frames} frames; missing from the numbering ${missing}, invalid on the line ${invalid}, valid lost ${lost};" \
  "under X idle ${x_idle} % (0.3: $(against "$x_idle" 0.3)), full rate ${x_full} % (2: $(against "$x_full" 2));" \
  "latency p99 ${p99} ms (60: $(against "$p99" 60))"
exit $verdict
