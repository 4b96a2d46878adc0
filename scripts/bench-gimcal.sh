#!/usr/bin/env bash
# CPU of the gimcal window on a live connection, measured from /proc/<pid>/stat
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
#        (BUILD_DIR, default build-bench-gimcal, is a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
x_seconds=${2:-20}
rounds=${ROUNDS:-1}
build=${BUILD_DIR:-build-bench-gimcal}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DK75_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target gimcal_link_load gimcal_latency gimbal-sim > /dev/null

load="$build/bench/gimcal_link_load"
sim="$build/sim/gimbal-sim"

figure() { sed -n "s/.*\b$1=\([0-9.-]*\).*/\1/p" <<< "$2"; }
# A figure beside its target; above it is a note, not a failure.
against() { awk -v v="$1" -v t="$2" 'BEGIN { print (v != "" && v <= t) ? "within target" : "ABOVE TARGET" }'; }
verdict=0

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); busiest processes =="
ps -eo pcpu,comm --sort=-pcpu | head -6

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
xvfb_pid=""
trap 'stop_sim; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -f "$simout"' EXIT
for _ in $(seq 50); do grep -q "serving on" "$simout" && break; sleep 0.1; done
device=$(sed -n 's/^gimbal-sim: serving on //p' "$simout")
[ -n "$device" ] || { echo "gimbal-sim did not start: $(cat "$simout")"; exit 1; }
busy=$("$load" --device "$device" --seconds "$seconds")
echo "$busy"

stop_sim

echo "== under Xvfb: gimcal and the X server (${x_seconds} s each) =="
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
sleep 1
# $1 label, $2 build dir, $3 idle|max
under_x() {
  local label=$1 dir=$2 mode=$3 args=(--idle) xout
  xout=$(mktemp)
  if [ "$mode" = max ]; then
    "$dir/sim/gimbal-sim" --rate max > "$simout" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do grep -q "serving on" "$simout" && break; sleep 0.1; done
    args=(--device "$(sed -n 's/^gimbal-sim: serving on //p' "$simout")")
  fi
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$dir/bench/gimcal_link_load" "${args[@]}" \
    --seconds $((x_seconds + 4)) > "$xout" 2>&1 &
  local load_pid=$! a xa b xb
  sleep 3
  a=$(ticks $load_pid); xa=$(ticks $xvfb_pid)
  sleep "$x_seconds"
  b=$(ticks $load_pid); xb=$(ticks $xvfb_pid)
  wait $load_pid || true
  [ "$mode" = max ] && stop_sim
  local own x
  own=$(awk -v d=$((b - a)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  x=$(awk -v d=$((xb - xa)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  last_total=$(awk -v a="$own" -v b="$x" 'BEGIN { printf "%.2f", a + b }')
  echo "${label}: gimcal ${own} %, X server ${x} %, together ${last_total} % of a core;" \
    "$(grep -o 'frames=[0-9]*\|missing=[0-9]*\|invalid=[0-9]*' "$xout" | tr '\n' ' ')"
  grep -q 'cpu_percent=' "$xout" || { echo "FAIL: ${label}: the window gave no figures"; verdict=1; }
  rm -f "$xout"
  echo "${label}|${last_total}" >> "$figures"
}
figures=$(mktemp)
median() {
  awk -F'|' -v l="$1" '$1 == l { print $2 }' "$figures" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for _ in $(seq "$rounds"); do
  under_x "idle, this build" "$build" idle
  if [ -n "${BASE_BUILD_DIR:-}" ]; then under_x "idle, base build" "$BASE_BUILD_DIR" idle; fi
  under_x "full rate, this build" "$build" max
  if [ -n "${BASE_BUILD_DIR:-}" ]; then under_x "full rate, base build" "$BASE_BUILD_DIR" max; fi
done
x_idle=$(median "idle, this build")
x_full=$(median "full rate, this build")
if [ -n "${BASE_BUILD_DIR:-}" ]; then
  echo "medians over ${rounds} round(s): idle this ${x_idle} %, base $(median "idle, base build") %;" \
    "full rate this ${x_full} %, base $(median "full rate, base build") %"
fi
rm -f "$figures"

echo "== frame-to-screen latency under Xvfb (200 frames/s, ${seconds} s) =="
latency=$(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/gimcal_latency" --rate 200 --seconds "$seconds")
echo "this build: $latency"
if [ -n "${BASE_BUILD_DIR:-}" ] && [ -x "$BASE_BUILD_DIR/bench/gimcal_latency" ]; then
  echo "base build: $(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$BASE_BUILD_DIR/bench/gimcal_latency" --rate 200 --seconds "$seconds")"
fi
p99=$(figure p99_ms "$latency")
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

idle_cpu=$(figure cpu_percent "$idle")
busy_cpu=$(figure cpu_percent "$busy")
missing=$(figure missing "$busy")
invalid=$(figure invalid "$busy")
[ -n "$idle_cpu" ] && [ -n "$busy_cpu" ] || { echo "FAIL: no CPU figure"; verdict=1; }
awk -v c="$p99" 'BEGIN { exit !(c != "" && c >= 0) }' || { echo "FAIL: no latency measured"; verdict=1; }
lost=$((missing > invalid ? missing - invalid : 0))
[ "$lost" = 0 ] || { echo "FAIL: valid frames lost: ${lost}"; verdict=1; }
frames=$(figure frames "$busy")
echo "== summary (figure, target, verdict) =="
echo "idle ${idle_cpu} % (0.3: $(against "$idle_cpu" 0.3)), full rate ${busy_cpu} % (20: $(against "$busy_cpu" 20))" \
  "over ${frames} frames; missing from the numbering ${missing}, invalid on the line ${invalid}, valid lost ${lost};" \
  "under X idle ${x_idle} % (0.3: $(against "$x_idle" 0.3)), full rate ${x_full} % (2: $(against "$x_full" 2));" \
  "latency p99 ${p99} ms (60: $(against "$p99" 60))"
exit $verdict
