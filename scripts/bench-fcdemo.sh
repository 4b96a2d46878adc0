#!/usr/bin/env bash
# Load figures of fcdemo, each beside its target. The script fails only on a
# wrong result (a lost or damaged frame, a measurement that did not happen);
# a figure above its target is reported, since a shared or loaded machine
# moves the figures.
#   1. connected, nothing arrives: CPU over a span (/proc/self/stat)   target <= 0.3 % of a core
#   2. gimbal-sim --rate max (a full 500000 baud line of orientation
#      reports) for a minute: CPU                                       target <= 20 % of a core
#      and no valid frame lost (the sender's sequence numbers follow
#      each other, none was damaged)                                    must hold
#   3. the control message interval as gimbal-sim logs it during 2.:
#      99th percentile                                                  target <= 55 ms
#   4. one chart redraw with 8 hours of history (72,000,000 points per
#      series) against one with a minute (Google Benchmark, CPU time)   target <= 2 times
#      and the three charts' history after 8 hours                      target <= 20 MB
#   5. under Xvfb, fcdemo and the X server together (utime + stime of both
#      from /proc): connected and idle                                  target <= 0.3 % of a core
#      at gimbal-sim --rate max                                         target <= 3 % of a core
#      ROUNDS times (default 1), and with the frame pump's wait before
#      each read at 0 ms once; when BASE_BUILD_DIR holds a Release build
#      of an earlier commit (fcdemo_link_load and gimbal-sim), that build
#      in each round right after this one, for comparison
#   6. frame-to-screen latency under Xvfb: orientation reports written at a
#      steady 200 frames/s until their boot time is painted in the label
#      (fcdemo_latency), 99th percentile                                target <= 60 ms
#      (BASE_BUILD_DIR's fcdemo_latency too, when it has one)
# The load of the machine at the start (and the busiest processes) is printed
# first: other work on it moves every figure.
# Usage: scripts/bench-fcdemo.sh [idle seconds] [full-rate seconds] [Xvfb seconds]
#        (BUILD_DIR, default build-bench-fcdemo, is a Release build; ROUNDS,
#        BASE_BUILD_DIR as above)
set -euo pipefail
cd "$(dirname "$0")/.."

idle_seconds=${1:-10}
full_seconds=${2:-60}
x_seconds=${3:-20}
rounds=${ROUNDS:-1}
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

figure() { sed -n "s/.*\b$1=\([0-9.-]*\).*/\1/p" <<< "$2"; }
within() { awk -v v="$1" -v limit="$2" 'BEGIN { exit !(v != "" && v <= limit) }'; }
verdict=0
fail() { echo "FAIL: $*"; verdict=1; }
# A figure beside its target; above it is a note, not a failure.
against() { within "$1" "$2" && echo "within target" || echo "ABOVE TARGET"; }

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); busiest processes =="
ps -eo pcpu,comm --sort=-pcpu | head -6

echo "== 1. connected, no input (${idle_seconds} s) =="
idle=$("$load" --idle --seconds "$idle_seconds")
echo "$idle"
idle_cpu=$(figure cpu_percent "$idle")
[ -n "$idle_cpu" ] || fail "no idle figure"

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

echo "== 4. chart redraw, a minute against 8 hours of history; history memory =="
# Two runs: the CSV report wants the same counters in every row of one run.
"$build/bench/fcdemo_chart_benchmark" --benchmark_filter=ChartRedraw --benchmark_format=csv \
  2> /dev/null > "$work/chart.csv" || fail "fcdemo_chart_benchmark (redraw) did not finish"
"$build/bench/fcdemo_chart_benchmark" --benchmark_filter=ChartHistoryMemory --benchmark_format=csv \
  2> /dev/null > "$work/memory.csv" || fail "fcdemo_chart_benchmark (memory) did not finish"
cpu_us() { awk -F',' -v name="\"$1\"" '$1 == name { print $4 }' "$work/chart.csv"; }
ratios=""
for bench in ChartRedraw ChartRedrawAndPaint; do
  small=$(cpu_us "$bench/150000")
  large=$(cpu_us "$bench/72000000")
  [ -n "$small" ] && [ -n "$large" ] || { fail "no figure for ${bench}"; continue; }
  ratio=$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')
  echo "${bench}: a minute ${small} us, 8 hours ${large} us, ratio ${ratio} (target 2: $(against "$ratio" 2))"
  ratios="${ratios} ${bench} ${ratio}"
done
# Counters are columns of their own, named in the header row.
history_bytes=$(awk -F',' 'NR == 1 || /^name,/ { for (i = 1; i <= NF; ++i) if ($i == "history_bytes") col = i }
  $1 ~ /^"ChartHistoryMemory/ { print $col }' "$work/memory.csv")
[ -n "$history_bytes" ] || fail "no figure for the history's memory"
history_mb=$(awk -v b="$history_bytes" 'BEGIN { if (b != "") printf "%.2f", b / 1e6 }')
echo "history of three charts after 8 hours: ${history_mb} MB (target 20: $(against "$history_mb" 20))"

echo "== 5. under Xvfb: fcdemo and the X server (${x_seconds} s each, ${rounds} round(s)) =="
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.out" 2>&1 &
xvfb_pid=$!
sleep 1
# $1 label, $2 build dir, $3 idle|max, then environment words for the load.
# Appends "label total" to $work/x-figures.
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
  grep -q 'cpu_percent=' "$work/x-load.out" || fail "${label}: the window gave no figures"
  if [ "$mode" = max ]; then
    local lost
    lost=$(figure missing "$(cat "$work/x-load.out")")
    [ "$lost" = 0 ] || fail "${label}: ${lost} frames missing"
  fi
  echo "${label}|${total}" >> "$work/x-figures"
}
median() {
  awk -F'|' -v l="$1" '$1 == l { print $2 }' "$work/x-figures" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for round in $(seq "$rounds"); do
  under_x "idle, this build" "$build" idle
  if [ -n "${BASE_BUILD_DIR:-}" ]; then under_x "idle, base build" "$BASE_BUILD_DIR" idle; fi
  under_x "full rate, this build" "$build" max
  if [ -n "${BASE_BUILD_DIR:-}" ]; then under_x "full rate, base build" "$BASE_BUILD_DIR" max; fi
  if [ "$round" = 1 ]; then under_x "full rate, this build, wait 0 ms" "$build" max K75_BATCH_WAIT_MS=0; fi
done
x_idle=$(median "idle, this build")
x_full=$(median "full rate, this build")
if [ -n "${BASE_BUILD_DIR:-}" ]; then
  echo "medians over ${rounds} round(s): idle this $(median "idle, this build") %, base $(median "idle, base build") %;" \
    "full rate this $(median "full rate, this build") %, base $(median "full rate, base build") %"
fi
echo "== 6. frame-to-screen latency under Xvfb (200 frames/s, ${idle_seconds} s) =="
latency=$(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/fcdemo_latency" --rate 200 --seconds "$idle_seconds")
echo "this build: $latency"
if [ -n "${BASE_BUILD_DIR:-}" ] && [ -x "$BASE_BUILD_DIR/bench/fcdemo_latency" ]; then
  echo "base build: $(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$BASE_BUILD_DIR/bench/fcdemo_latency" --rate 200 --seconds "$idle_seconds")"
fi
latency_p99=$(figure p99_ms "$latency")
awk -v c="$latency_p99" 'BEGIN { exit !(c != "" && c >= 0) }' || fail "no latency measured"
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

echo "== summary (figure, target, verdict) =="
echo "idle ${idle_cpu} % (0.3: $(against "$idle_cpu" 0.3)); full rate ${busy_cpu} % (20: $(against "$busy_cpu" 20))," \
  "frames missing ${missing}, damaged ${invalid}; control interval p99 ${p99} ms (55: $(against "$p99" 55));" \
  "chart history ${history_mb} MB (20: $(against "$history_mb" 20)); redraw 8 h / 1 min:${ratios} (2);" \
  "under X idle ${x_idle} % (0.3: $(against "$x_idle" 0.3)), full rate ${x_full} % (3: $(against "$x_full" 3));" \
  "latency p99 ${latency_p99} ms (60: $(against "$latency_p99" 60))"
exit $verdict
