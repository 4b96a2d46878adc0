#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the tools and opens one of them.
#   scripts/run.sh [fcdemo|gimcal] [--sim|--hardware] [-- tool arguments...]
# Without a flag it uses a real gimbal when one of the usual serial devices
# exists, and otherwise starts the simulated gimbal and connects the tool to it.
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
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target "$tool" gimbal-sim

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi

if [ "$mode" = auto ]; then
  mode=sim
  for dev in /dev/ttyUSB0 /dev/ttyUSB1 /dev/ttyAMA0 /dev/ttyAMA1 /dev/ttyACM0 /dev/ttyACM1; do
    if [ -e "$dev" ]; then mode=hardware; fi
  done
fi

if [ "$mode" = hardware ]; then
  echo "run.sh: opening $tool; pick the gimbal's port and press Connect."
  exec "build/$tool/$tool" "${extra[@]}"
fi

runtime=${XDG_RUNTIME_DIR:-/tmp}
link="$runtime/k75-gimbal-sim-$$"
build/sim/gimbal-sim --link "$link" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
if [ ! -e "$link" ]; then
  echo "run.sh: the simulated gimbal did not start." >&2
  exit 1
fi
echo "run.sh: simulated gimbal on $link; press Connect in $tool."
"build/$tool/$tool" "${extra[@]}" --port "$link"
