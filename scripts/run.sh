#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the four programs and opens one of
# the tools.
#   scripts/run.sh [fcdemo|gimcal] [--sim|--hardware] [-- tool arguments...]
# Without a flag it uses a real gimbal when one of the usual serial devices
# exists, and otherwise starts the simulated gimbal and puts its line in the
# tool's port box: press Connect in the window to start.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=fcdemo
mode=auto
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    fcdemo|gimcal) tool=$1 ;;
    --sim) mode=sim ;;
    --hardware) mode=hardware ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done

# Checked first: without a display the window cannot open, and the set-up and
# build would be time spent for nothing.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run.sh: run it in a terminal of a desktop session, over 'ssh -X', or as 'xvfb-run -a scripts/run.sh'." >&2
  exit 1
fi

bash scripts/install-deps.sh

# A signal to this script ends whatever it started: the build, the window and
# the simulator. They run in the background and the script waits for them, so
# the trap runs at once instead of after the child has finished.
sim=""
window=""
build=""
stop_children() {
  # The build is a process group of its own (cmake, make, the compilers).
  if [ -n "$build" ]; then kill -- "-$build" 2>/dev/null || true; fi
  for pid in $window $sim; do kill "$pid" 2>/dev/null || true; done
  for pid in $build $window $sim; do wait "$pid" 2>/dev/null || true; done
}
trap stop_children EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

setsid bash -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build -j "$(nproc)" --target fcdemo gimcal gimbal-sim framedump' &
build=$!
wait "$build"
build=""

if [ "$mode" = auto ]; then
  mode=sim
  for dev in /dev/ttyUSB0 /dev/ttyUSB1 /dev/ttyAMA0 /dev/ttyAMA1 /dev/ttyACM0 /dev/ttyACM1; do
    if [ -e "$dev" ]; then mode=hardware; fi
  done
fi

if [ "$mode" = hardware ]; then
  echo "run.sh: opening $tool; pick the gimbal's port and press Connect."
  trap - EXIT INT TERM
  exec "build/$tool/$tool" "${extra[@]}"
fi

# The tool stores the port it was given when it closes. A link of the same
# name on every run (not the simulator's changing /dev/pts/N) keeps that stored
# name working the next time the simulator runs.
link="${XDG_RUNTIME_DIR:-/tmp}/k75-gimbal-sim-$(id -u)"
build/sim/gimbal-sim --link "$link" &
sim=$!
for _ in $(seq 50); do [ -L "$link" ] && break; sleep 0.1; done
if [ ! -L "$link" ]; then
  echo "run.sh: the simulated gimbal did not start." >&2
  exit 1
fi
echo "run.sh: simulated gimbal on $link; press Connect in $tool."
# In the background so that a signal to this script reaches the trap at once
# and ends the window and the simulator with it.
"build/$tool/$tool" "${extra[@]}" --port "$link" &
window=$!
status=0
wait "$window" || status=$?
window=""
exit "$status"
