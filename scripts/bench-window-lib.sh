# shellcheck shell=bash disable=SC2034  # the sourcing script reads the globals
# What scripts/bench-fcdemo.sh and scripts/bench-gimcal.sh share: the build,
# figures and targets, gimbal-sim, Xvfb, the window and the X server measured
# together in rounds, and the frame-to-screen latency. Sourced, not run; the
# script has cd'ed to the source tree and set -euo pipefail.
#   BUILD_DIR (default build-bench) is one Release build for both scripts;
#   ROUNDS (default 1) repeats the Xvfb figures; BASE_BUILD_DIR, a Release
#   build of an earlier commit, is measured right after this one.

rounds=${ROUNDS:-1}
build=${BUILD_DIR:-build-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# build_bench TARGET...: configure the Release build and build the targets.
build_bench() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DK75_BUILD_BENCH=ON > /dev/null
  cmake --build "$build" -j "$(nproc)" --target "$@" > /dev/null
}

work=$(mktemp -d)
sim_pid=""
sim_device=""
xvfb_pid=""
display=""

# start_sim PROGRAM OUTPUT [ARGUMENTS...]: gimbal-sim with its output in
# OUTPUT; sets sim_pid, and sim_device once it serves (empty when it did not start).
start_sim() {
  local program=$1 output=$2
  shift 2
  "$program" "$@" > "$output" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do grep -q "serving on" "$output" && break; sleep 0.1; done
  sim_device=$(sed -n 's/^gimbal-sim: serving on //p' "$output")
}

stop_sim() {
  [ -n "$sim_pid" ] || return 0
  if kill "$sim_pid" 2>/dev/null; then
    for _ in $(seq 20); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$sim_pid" 2>/dev/null || true
  fi
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
}

start_xvfb() {
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.out" 2>&1 &
  xvfb_pid=$!
  sleep 1
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

trap 'stop_sim; stop_xvfb; rm -rf "$work"' EXIT

# figure NAME TEXT: the value of NAME=... in TEXT.
figure() { sed -n "s/.*\b$1=\([0-9.-]*\).*/\1/p" <<< "$2"; }
# A figure beside its target; above it is a note, not a failure.
against() { awk -v v="$1" -v t="$2" 'BEGIN { print (v != "" && v <= t) ? "within target" : "ABOVE TARGET" }'; }
verdict=0
fail() {
  echo "FAIL: $*"
  verdict=1
}

print_machine_load() {
  echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); busiest processes =="
  ps -eo pcpu,comm --sort=-pcpu | head -6
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# under_x TOOL PATTERN LABEL DIR idle|max [ENVIRONMENT...]: DIR's TOOL_link_load
# under Xvfb (start_xvfb first) for x_seconds (the script's), idle or on gimbal-sim --rate max, with the
# environment words; prints its CPU and the X server's, then the load's figures
# that match the grep PATTERN, and appends "LABEL|together" to $work/x-figures.
# The load's output stays in $work/x-load.out.
under_x() {
  local tool=$1 pattern=$2 label=$3 dir=$4 mode=$5
  shift 5
  local args=(--idle)
  if [ "$mode" = max ]; then
    start_sim "$dir/sim/gimbal-sim" "$work/sim-x.out" --rate max
    args=(--device "$sim_device")
  fi
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@" "$dir/bench/${tool}_link_load" "${args[@]}" \
    --seconds $((${x_seconds:?} + 4)) > "$work/x-load.out" 2>&1 &
  local load_pid=$!
  sleep 3
  local a xa b xb
  a=$(ticks "$load_pid")
  xa=$(ticks "$xvfb_pid")
  sleep "$x_seconds"
  b=$(ticks "$load_pid")
  xb=$(ticks "$xvfb_pid")
  wait "$load_pid" || true
  stop_sim
  local own x total
  own=$(awk -v d=$((b - a)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  x=$(awk -v d=$((xb - xa)) -v hz="$hz" -v s="$x_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  total=$(awk -v a="$own" -v b="$x" 'BEGIN { printf "%.2f", a + b }')
  echo "${label}: ${tool} ${own} %, X server ${x} %, together ${total} % of a core;" \
    "$(grep -o "$pattern" "$work/x-load.out" | tr '\n' ' ')"
  grep -q 'cpu_percent=' "$work/x-load.out" || fail "${label}: the window gave no figures"
  echo "${label}|${total}" >> "$work/x-figures"
}

median() {
  awk -F'|' -v l="$1" '$1 == l { print $2 }' "$work/x-figures" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# x_rounds RUN [COMMAND...]: ROUNDS rounds of RUN LABEL DIR idle|max (a
# function around under_x): idle, then full rate, each followed by
# BASE_BUILD_DIR's build when there is one; COMMAND once, at the end of the
# first round. Sets x_idle and x_full, the medians of this build.
x_rounds() {
  local run=$1 round
  shift
  for round in $(seq "$rounds"); do
    "$run" "idle, this build" "$build" idle
    if [ -n "${BASE_BUILD_DIR:-}" ]; then "$run" "idle, base build" "$BASE_BUILD_DIR" idle; fi
    "$run" "full rate, this build" "$build" max
    if [ -n "${BASE_BUILD_DIR:-}" ]; then "$run" "full rate, base build" "$BASE_BUILD_DIR" max; fi
    if [ "$round" = 1 ] && [ $# -gt 0 ]; then "$@"; fi
  done
  x_idle=$(median "idle, this build")
  x_full=$(median "full rate, this build")
  if [ -n "${BASE_BUILD_DIR:-}" ]; then
    echo "medians over ${rounds} round(s): idle this ${x_idle} %, base $(median "idle, base build") %;" \
      "full rate this ${x_full} %, base $(median "full rate, base build") %"
  fi
}

# window_latency TOOL SECONDS: TOOL_latency under Xvfb at 200 frames/s, this
# build and BASE_BUILD_DIR's when it has one; sets latency to this build's line.
window_latency() {
  local tool=$1 seconds=$2
  latency=$(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/${tool}_latency" --rate 200 --seconds "$seconds")
  echo "this build: $latency"
  if [ -n "${BASE_BUILD_DIR:-}" ] && [ -x "$BASE_BUILD_DIR/bench/${tool}_latency" ]; then
    echo "base build: $(DISPLAY="$display" QT_QPA_PLATFORM=xcb "$BASE_BUILD_DIR/bench/${tool}_latency" --rate 200 --seconds "$seconds")"
  fi
}
