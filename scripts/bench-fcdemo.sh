#!/usr/bin/env bash
# Load figures of fcdemo, each against its limit:
#   1. connected, nothing arrives: CPU over a span (/proc/self/stat)   <= 1 % of a core
#   2. gimbal-sim --rate max (a full 500000 baud line of orientation
#      reports) for a minute: CPU                                       <= 20 % of a core
#      and no valid frame lost (the sender's sequence numbers follow
#      each other, none was damaged)
#   3. the control message interval as gimbal-sim logs it during 2.:
#      99th percentile                                                  <= 55 ms
#   4. one chart redraw with 8 hours of history (72,000,000 points per
#      series) against one with a minute (Google Benchmark, CPU time)   <= 2 times
#      and the three charts' history after 8 hours                      <= 20 MB
#   5. under Xvfb, fcdemo and the X server together (utime + stime of both
#      from /proc): connected and idle                                  <= 1 % of a core
#      at gimbal-sim --rate max                                         <= 4 % of a core
#      with the frame pump's wait before each read at 15 ms and at 0 ms,
#      and, when BASE_BUILD_DIR holds a Release build of an earlier commit
#      (fcdemo_link_load and gimbal-sim), that build for comparison
#   6. frame-to-screen latency under Xvfb: orientation reports written at a
#      steady 200 frames/s until their boot time is painted in the label
#      (fcdemo_latency), 99th percentile                                <= 60 ms
#      (BASE_BUILD_DIR's fcdemo_latency too, when it has one)
# Usage: scripts/bench-fcdemo.sh [idle seconds] [full-rate seconds] [Xvfb seconds]
#        (BUILD_DIR, default build-bench-fcdemo, is a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

idle_seconds=${1:-10}
full_seconds=${2:-60}
x_seconds=${3:-20}
build=${BUILD_DIR:-build-bench-fcdemo}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DK75_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target fcdemo_link_load fcdemo_latency fcdemo_chart_benchmark gimbal-sim \
  > /dev/null

load="$build/bench/fcdemo_link_load"
sim="$build/sim/gimbal-sim"
work=$(mktemp -d)
sim_pid=""
xvfb_pid=""
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

figure() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<< "$2"; }
within() { awk -v v="$1" -v limit="$2" 'BEGIN { exit !(v <= limit) }'; }
verdict=0
fail() { echo "FAIL: $*"; verdict=1; }

echo "== 1. connected, no input (${idle_seconds} s) =="
idle=$("$load" --idle --seconds "$idle_seconds")
echo "$idle"
idle_cpu=$(figure cpu_percent "$idle")
within "$idle_cpu" 1 || fail "idle CPU ${idle_cpu} % is above 1 %"

echo "== 2. gimbal-sim --rate max (${full_seconds} s) =="
"$sim" --rate max --log "$work/sim-log.csv" > "$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do grep -q "serving on" "$work/sim.out" && break; sleep 0.1; done
device=$(sed -n 's/^gimbal-sim: serving on //p' "$work/sim.out")
[ -n "$device" ] || { echo "gimbal-sim did not start: $(cat "$work/sim.out")"; exit 1; }
busy=$("$load" --device "$device" --seconds "$full_seconds")
echo "$busy"
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=""
busy_cpu=$(figure cpu_percent "$busy")
missing=$(figure missing "$busy")
invalid=$(figure invalid "$busy")
within "$busy_cpu" 20 || fail "CPU at full rate ${busy_cpu} % is above 20 %"
[ "$missing" = 0 ] && [ "$invalid" = 0 ] || fail "frames lost: ${missing} missing, ${invalid} damaged"

echo "== 3. control message interval at the simulator =="
# Log rows: seconds;FD;len;...; message id 5000 is bytes 7 and 8 = 88 13.
awk -F';' 'NR > 1 && $9 == "88" && $10 == "13" && $11 == "00" {
             if (seen) printf "%.0f\n", ($1 - last) * 1000; last = $1; seen = 1 }' \
  "$work/sim-log.csv" | sort -n > "$work/intervals"
count=$(wc -l < "$work/intervals")
[ "$count" -gt 0 ] || { echo "no control messages in the simulator's log"; exit 1; }
at() { sed -n "$(awk -v n="$count" -v q="$1" 'BEGIN { i = int(n * q + 0.999999); print (i < 1 ? 1 : i) }')p" "$work/intervals"; }
p50=$(at 0.50)
p99=$(at 0.99)
worst=$(tail -1 "$work/intervals")
echo "intervals=${count} p50_ms=${p50} p99_ms=${p99} max_ms=${worst}"
within "$p99" 55 || fail "99th percentile of the control interval ${p99} ms is above 55 ms"

echo "== 4. chart redraw, a minute against 8 hours of history; history memory =="
"$build/bench/fcdemo_chart_benchmark" --benchmark_format=csv 2> /dev/null > "$work/chart.csv"
cpu_us() { awk -F',' -v name="\"$1\"" '$1 == name { print $4 }' "$work/chart.csv"; }
for bench in ChartRedraw ChartRedrawAndPaint; do
  small=$(cpu_us "$bench/150000")
  large=$(cpu_us "$bench/72000000")
  ratio=$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')
  echo "${bench}: a minute ${small} us, 8 hours ${large} us, ratio ${ratio}"
  within "$ratio" 2 || fail "${bench} at 8 hours costs ${ratio} times what it costs at a minute"
done
# Counters are columns of their own, named in the header row.
history_bytes=$(awk -F',' 'NR == 1 || /^name,/ { for (i = 1; i <= NF; ++i) if ($i == "history_bytes") col = i }
  $1 ~ /^"ChartHistoryMemory/ { print $col }' "$work/chart.csv")
history_mb=$(awk -v b="$history_bytes" 'BEGIN { printf "%.2f", b / 1e6 }')
echo "history of three charts after 8 hours: ${history_mb} MB"
within "$history_mb" 20 || fail "chart history ${history_mb} MB is above 20 MB"

echo "== 5. under Xvfb: fcdemo and the X server (${x_seconds} s each) =="
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.out" 2>&1 &
xvfb_pid=$!
sleep 1
# $1 label, $2 build dir, $3 idle|max, then environment words for the load.
under_x() {
  local label=$1 dir=$2 mode=$3
  shift 3
  local args=(--idle)
  if [ "$mode" = max ]; then
    "$dir/sim/gimbal-sim" --rate max > "$work/sim-x.out" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do grep -q "serving on" "$work/sim-x.out" && break; sleep 0.1; done
    args=(--device "$(sed -n 's/^gimbal-sim: serving on //p' "$work/sim-x.out")")
  fi
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@" "$dir/bench/fcdemo_link_load" "${args[@]}" \
    --seconds $((x_seconds + 4)) > "$work/x-load.out" 2>&1 &
  local load_pid=$!
  sleep 3
  local a xa b xb
  a=$(ticks $load_pid); xa=$(ticks $xvfb_pid)
  sleep "$x_seconds"
  b=$(ticks $load_pid); xb=$(ticks $xvfb_pid)
  wait $load_pid || true
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true; fi
  sim_pid=""
  local own x total
  own=$(awk -v d=$((b - a)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  x=$(awk -v d=$((xb - xa)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  total=$(awk -v a="$own" -v b="$x" 'BEGIN { printf "%.2f", a + b }')
  echo "${label}: fcdemo ${own} %, X server ${x} %, together ${total} % of a core;" \
    "$(grep -o 'frames_per_s=[0-9]*\|bytes_per_read=[0-9]*\|missing=[0-9-]*' "$work/x-load.out" | tr '\n' ' ')"
  last_total=$total
}
under_x "idle, this build" "$build" idle
x_idle=$last_total
within "$x_idle" 1 || fail "idle under X ${x_idle} % is above 1 %"
under_x "full rate, this build, wait 15 ms" "$build" max K75_BATCH_WAIT_MS=15
x_full=$last_total
within "$x_full" 4 || fail "full rate under X ${x_full} % is above 4 %"
under_x "full rate, this build, wait 0 ms" "$build" max K75_BATCH_WAIT_MS=0
if [ -n "${BASE_BUILD_DIR:-}" ]; then
  under_x "idle, base build" "$BASE_BUILD_DIR" idle
  under_x "full rate, base build" "$BASE_BUILD_DIR" max
fi
echo "== 6. frame-to-screen latency under Xvfb (200 frames/s, ${idle_seconds} s) =="
latency=$(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/fcdemo_latency" --rate 200 --seconds "$idle_seconds")
echo "this build: $latency"
if [ -n "${BASE_BUILD_DIR:-}" ] && [ -x "$BASE_BUILD_DIR/bench/fcdemo_latency" ]; then
  echo "base build: $(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$BASE_BUILD_DIR/bench/fcdemo_latency" --rate 200 --seconds "$idle_seconds")"
fi
latency_p99=$(figure p99_ms "$latency")
awk -v c="$latency_p99" 'BEGIN { exit !(c >= 0 && c <= 60) }' || fail "latency p99 ${latency_p99} ms is above 60 ms"
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

echo "== summary =="
echo "idle ${idle_cpu} % (limit 1); full rate ${busy_cpu} % (limit 20), frames missing ${missing}," \
  "damaged ${invalid}; control interval p99 ${p99} ms (limit 55);" \
  "chart history ${history_mb} MB (limit 20); under X idle ${x_idle} % (limit 1)," \
  "full rate ${x_full} % (limit 4); latency p99 ${latency_p99} ms (limit 60)"
exit $verdict
