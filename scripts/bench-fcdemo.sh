#!/usr/bin/env bash
# Load figures of fcdemo, each beside its target. The script fails only on a
# wrong result (a lost or damaged frame, a measurement that did not happen);
# a figure above its target is reported, since a shared or loaded machine
# moves the figures.
#   1. connected, nothing arrives: CPU over a span (getrusage)         target <= 0.3 % of a core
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
#        (BUILD_DIR, default build-bench, is a Release build; ROUNDS,
#        BASE_BUILD_DIR as above)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-window-lib.sh

idle_seconds=${1:-10}
full_seconds=${2:-60}
x_seconds=${3:-20}

build_bench fcdemo_link_load fcdemo_latency fcdemo_chart_benchmark gimbal-sim
load="$build/bench/fcdemo_link_load"

print_machine_load

echo "== 1. connected, no input (${idle_seconds} s) =="
idle=$("$load" --idle --seconds "$idle_seconds")
echo "$idle"
idle_cpu=$(figure cpu_percent "$idle")
[ -n "$idle_cpu" ] || fail "no idle figure"

echo "== 2. gimbal-sim --rate max (${full_seconds} s) =="
start_sim "$build/sim/gimbal-sim" "$work/sim.out" --rate max --log "$work/sim-log.csv"
[ -n "$sim_device" ] || { echo "gimbal-sim did not start: $(cat "$work/sim.out")"; exit 1; }
busy=$("$load" --device "$sim_device" --seconds "$full_seconds")
echo "$busy"
stop_sim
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
# Counters are columns of their own, named (in quotes) in the header row.
history_bytes=$(awk -F',' 'NR == 1 || /^name,/ { for (i = 1; i <= NF; ++i) if ($i == "history_bytes" || $i == "\"history_bytes\"") col = i }
  col && $1 ~ /^"ChartHistoryMemory/ { print $col }' "$work/memory.csv")
[[ "$history_bytes" =~ ^[0-9.e+]+$ ]] || fail "no figure for the history's memory"
history_mb=$(awk -v b="$history_bytes" 'BEGIN { if (b != "") printf "%.2f", b / 1e6 }')
echo "history of three charts after 8 hours: ${history_mb} MB (target 20: $(against "$history_mb" 20))"

echo "== 5. under Xvfb: fcdemo and the X server (${x_seconds} s each, ${rounds} round(s)) =="
start_xvfb
# The figures of fcdemo_link_load under X; at full rate no frame may be missing.
fcdemo_x() {
  under_x fcdemo 'frames_per_s=[0-9]*\|bytes_per_read=[0-9]*\|missing=[0-9-]*' "$@"
  if [ "$3" = max ]; then
    local lost
    lost=$(figure missing "$(cat "$work/x-load.out")")
    [ "$lost" = 0 ] || fail "${1}: ${lost} frames missing"
  fi
}
x_rounds fcdemo_x fcdemo_x "full rate, this build, wait 0 ms" "$build" max K75_BATCH_WAIT_MS=0
echo "== 6. frame-to-screen latency under Xvfb (200 frames/s, ${idle_seconds} s) =="
window_latency fcdemo "$idle_seconds"
latency_p99=$(figure p99_ms "$latency")
awk -v c="$latency_p99" 'BEGIN { exit !(c != "" && c >= 0) }' || fail "no latency measured"
stop_xvfb

echo "== summary (figure, target, verdict) =="
echo "idle ${idle_cpu} % (0.3: $(against "$idle_cpu" 0.3)); full rate ${busy_cpu} % (20: $(against "$busy_cpu" 20))," \
  "frames missing ${missing}, damaged ${invalid}; control interval p99 ${p99} ms (55: $(against "$p99" 55));" \
  "chart history ${history_mb} MB (20: $(against "$history_mb" 20)); redraw 8 h / 1 min:${ratios} (2);" \
  "under X idle ${x_idle} % (0.3: $(against "$x_idle" 0.3)), full rate ${x_full} % (3: $(against "$x_full" 3));" \
  "latency p99 ${latency_p99} ms (60: $(against "$latency_p99" 60))"
exit $verdict
