#!/usr/bin/env bash
# Load figures of fcdemo, each against its limit:
#   1. connected, nothing arrives: CPU over a span (/proc/self/stat)   <= 1 % of a core
#   2. gimbal-sim --rate max (a full 500000 baud line of orientation
#      reports) for a minute: CPU                                       <= 20 % of a core
#      and no valid frame lost (the sender's sequence numbers follow
#      each other, none was damaged)
#   3. the control message interval as gimbal-sim logs it during 2.:
#      99th percentile                                                  <= 55 ms
#   4. one chart redraw with 1,000,000 points per series against one
#      with 1,000 (Google Benchmark, CPU time)                          <= 2 times
# Usage: scripts/bench-fcdemo.sh [idle seconds] [full-rate seconds]
#        (BUILD_DIR, default build-bench-fcdemo, is a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

idle_seconds=${1:-10}
full_seconds=${2:-60}
build=${BUILD_DIR:-build-bench-fcdemo}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DK75_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target fcdemo_link_load fcdemo_chart_benchmark gimbal-sim \
  > /dev/null

load="$build/bench/fcdemo_link_load"
sim="$build/sim/gimbal-sim"
work=$(mktemp -d)
sim_pid=""
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT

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

echo "== 4. chart redraw, 1,000 against 1,000,000 points =="
"$build/bench/fcdemo_chart_benchmark" --benchmark_format=csv 2> /dev/null > "$work/chart.csv"
cpu_ns() { awk -F',' -v name="\"$1\"" '$1 == name { print $4 }' "$work/chart.csv"; }
for bench in ChartRedraw ChartRedrawAndPaint; do
  small=$(cpu_ns "$bench/1000")
  large=$(cpu_ns "$bench/1000000")
  ratio=$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')
  echo "${bench}: 1000 points ${small} us, 1000000 points ${large} us, ratio ${ratio}"
  within "$ratio" 2 || fail "${bench} at 1,000,000 points costs ${ratio} times what it costs at 1,000"
done

echo "== summary =="
echo "idle ${idle_cpu} % (limit 1); full rate ${busy_cpu} % (limit 20), frames missing ${missing}," \
  "damaged ${invalid}; control interval p99 ${p99} ms (limit 55)"
exit $verdict
