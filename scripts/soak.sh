#!/usr/bin/env bash
# Soak run of each window on a faulty line at full rate, with Record CSV ticked:
# the window (bench/fcdemo_soak, bench/gimcal_soak: the program's window with its
# stored properties) under Xvfb, connected to `gimbal-sim --rate max` sending
# damaged frames, noise and unlisted messages. Reports per tool:
#   - frames the window received ("R:"), rejected as invalid, and the frames
#     the simulator put on the line whole ("gimbal-sim: sent N frames");
#   - resident memory (VmRSS) of the window at 1, 10 and 30 minutes (the marks
#     past a shorter run's end are left out; its end is always one);
#   - CPU time (utime + stime) of the window and of Xvfb at the same marks;
#   - percentiles of the intervals between the tool's periodic messages as the
#     simulator received them (its --log: control message 5000 for fcdemo,
#     the gimbal service message 5002 for gimcal).
#
# Usage: scripts/soak.sh [--minutes N] [--tools "fcdemo gimcal"] [--corrupt PCT] [--record on|off] [--keep]
#   --record off leaves Record CSV unticked (the base line for the recording's memory).
#   BUILD_DIR (default build) is configured if it does not exist yet.
#   --keep leaves the scratch folder (logs, simulator CSV) in place.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=30
tools="fcdemo gimcal"
corrupt=1
keep=0
record=true
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --tools) tools="$2"; shift 2 ;;
    --corrupt) corrupt="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --record) case "$2" in on) record=true ;; off) record=false ;; *) echo "--record on|off" >&2; exit 2 ;; esac
              shift 2 ;;
    *) echo "usage: $0 [--minutes N] [--tools \"fcdemo gimcal\"] [--corrupt PCT] [--keep]" >&2
       exit 2 ;;
  esac
done
awk -v m="$minutes" 'BEGIN { exit !(m > 0) }' || { echo "--minutes must be above 0" >&2; exit 2; }
total=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 + 0.5 }')

build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK75_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target fcdemo_soak gimcal_soak gimbal-sim > /dev/null
command -v Xvfb > /dev/null || { echo "Xvfb is missing: run scripts/install-deps.sh" >&2; exit 1; }

scratch=$(mktemp -d -t k75-soak.XXXXXX)
pids=()
cleanup() {
  local pid
  # CONT too: the simulator may be paused, and a paused process holds its TERM.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2> /dev/null && kill -CONT "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 20); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  pids=()
}
on_exit() {
  cleanup
  if [ "$keep" = 1 ]; then echo "scratch kept: $scratch"; else rm -rf "$scratch"; fi
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The marks (seconds) at which memory and CPU are read.
marks=()
for m in 1 10 30; do [ $((m * 60)) -lt "$total" ] && marks+=($((m * 60))); done
marks+=("$total")

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2> /dev/null || echo "?"; }
cpu_s() {
  # Fields after the parenthesised command name: utime and stime are 14 and 15.
  local stat
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || { echo "?"; return; }
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($12 + $13) / hz }' <<< "${stat##*) }"
}
figure() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<< "$2"; }

# Percentiles of the intervals (ms) between received frames of one message id.
intervals() {
  local log="$1" id="$2"
  local b7 b8 b9
  b7=$(printf "%02X" $((id & 0xFF)))
  b8=$(printf "%02X" $(((id >> 8) & 0xFF)))
  b9=$(printf "%02X" $(((id >> 16) & 0xFF)))
  awk -F';' -v a="$b7" -v b="$b8" -v c="$b9" \
    'NR > 1 && $9 == a && $10 == b && $11 == c {
       if (seen) printf "%.0f\n", ($1 - last) * 1000
       last = $1; seen = 1
     }' "$log" | sort -n |
    awk -v id="$id" '{ v[NR] = $1 }
      END {
        if (NR == 0) { printf "message %d: no intervals\n", id; exit }
        n = split("50 90 99", p, " ")
        line = sprintf("message %d intervals (%d, ms):", id, NR)
        for (i = 1; i <= n; i++) {
          k = int((p[i] * NR + 99) / 100); if (k < 1) k = 1
          line = line sprintf(" p%s=%s", p[i], v[k])
        }
        print line sprintf(" max=%s", v[NR])
      }'
}

wait_for() {  # file, pattern, tenths of a second
  for _ in $(seq "$3"); do grep -q "$2" "$1" 2> /dev/null && return 0; sleep 0.1; done
  return 1
}

status=0
for tool in $tools; do
  case "$tool" in
    fcdemo) period_id=5000 ;;
    gimcal) period_id=5002 ;;
    *) echo "unknown tool: $tool" >&2; exit 2 ;;
  esac
  dir="$scratch/$tool"
  mkdir -p "$dir/config/k75-tools"
  echo "== $tool (record $record): ${minutes} min on gimbal-sim --rate max --corrupt $corrupt --garbage --unlisted =="

  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  wait_for "$dir/display" '[0-9]' 100 || { echo "Xvfb did not start" >&2; exit 1; }
  display=":$(head -n 1 "$dir/display")"

  "$build/sim/gimbal-sim" --rate max --corrupt "$corrupt" --garbage --unlisted \
    --log "$dir/sim-rx.csv" --link "$dir/gimbal" > "$dir/sim.out" 2>&1 &
  sim_pid=$!
  pids+=("$sim_pid")
  wait_for "$dir/sim.out" "serving on" 50 || { echo "gimbal-sim did not start" >&2; exit 1; }
  # Paused until the window has opened the line: what it sent before would be
  # lost when the port is set up (that empties its input) yet counted as sent.
  kill -STOP "$sim_pid"

  # The stored properties the window starts from: this port, Record CSV ticked
  # (unless --record off).
  printf '[General]\ncbPort.Text=%s\ncbRecord.Checked=%s\n' "$dir/gimbal" "$record" \
    > "$dir/config/k75-tools/$tool.conf"

  start=$(date +%s)
  # A few seconds beyond the last mark: the window is still there when it is
  # read, and then has time to drain the line.
  XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    "$build/bench/${tool}_soak" --device "$dir/gimbal" --seconds $((total + 3)) \
    > "$dir/window.out" 2> "$dir/window.err" &
  window_pid=$!
  pids+=("$window_pid")
  wait_for "$dir/window.out" "soak connected" 300 ||
    { echo "the window did not connect: $(cat "$dir/window.err")" >&2; exit 1; }
  kill -CONT "$sim_pid"

  for mark in "${marks[@]}"; do
    while [ $(($(date +%s) - start)) -lt "$mark" ]; do
      kill -0 "$window_pid" 2> /dev/null || break 2
      sleep 1
    done
    elapsed=$(($(date +%s) - start))
    window_cpu=$(cpu_s "$window_pid")
    xvfb_cpu=$(cpu_s "$xvfb_pid")
    printf "  at %d:%02d: window VmRSS %s kB; CPU window %s s (%s %%), Xvfb %s s (%s %%)\n" \
      $((elapsed / 60)) $((elapsed % 60)) "$(rss_kb "$window_pid")" \
      "$window_cpu" "$(awk -v c="$window_cpu" -v t="$elapsed" 'BEGIN { printf "%.1f", 100 * c / t }')" \
      "$xvfb_cpu" "$(awk -v c="$xvfb_cpu" -v t="$elapsed" 'BEGIN { printf "%.1f", 100 * c / t }')"
  done

  # The simulator pauses, the window drains the line and gives its last
  # counts, and only then does the simulator count what it sent: every frame
  # it put on the line has had its chance to arrive.
  kill -STOP "$sim_pid" 2> /dev/null || true
  wait "$window_pid" || { echo "  the window ended with status $?: $(cat "$dir/window.err")"; status=1; }
  kill -TERM "$sim_pid" 2> /dev/null || true
  kill -CONT "$sim_pid" 2> /dev/null || true
  wait "$sim_pid" 2> /dev/null || true
  last=$(grep '^soak ' "$dir/window.out" | tail -n 1)
  sent=$(sed -n 's/^gimbal-sim: sent \([0-9]*\) frames$/\1/p' "$dir/sim.out")
  received=$(figure received "$last")
  invalid=$(figure invalid "$last")
  echo "  window: $last"
  if [ -n "$sent" ] && [ -n "$received" ]; then
    echo "  frames: sent by gimbal-sim $sent, received valid $received, invalid $invalid," \
      "neither $((sent - received - invalid))"
  else
    echo "  frames: counts missing (sim: $(tail -n 1 "$dir/sim.out"))"
    status=1
  fi
  echo "  $(intervals "$dir/sim-rx.csv" "$period_id")"
  cleanup
done
exit "$status"
