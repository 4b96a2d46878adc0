#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything twice (plain with g++,
# and with clang under AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# all tests in both, checks the formatting and fuzzes the frame, field,
# dispatch and CSV code for about a minute with the libFuzzer targets of the
# clang build. Ends with one line that says how everything went; the exit
# status is 0 only when every build, test, check and fuzz run passed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

results=()
verdict=0

# The user's own folders, where a tool writes settings, recordings and
# reports. Every test runs in scratch folders of its own
# (tests/support/isolated_test.sh); a test run that still leaves something
# here fails.
repo=$(pwd -P)
user_folders=("${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_STATE_HOME:-$HOME/.local/state}"
              "${XDG_DATA_HOME:-$HOME/.local/share}")
[ -n "${XDG_RUNTIME_DIR:-}" ] && user_folders+=("$XDG_RUNTIME_DIR")
# written_since MARKER: what in those folders, or directly in the home folder
# (the repository aside), changed after MARKER was made.
written_since() {
  local marker=$1 folder
  for folder in "${user_folders[@]}"; do
    [ -d "$folder" ] && find "$folder" -newer "$marker" 2>/dev/null
  done
  find "$HOME" -mindepth 1 -maxdepth 1 -newer "$marker" ! -path "$repo" 2>/dev/null
  true
}
passed_total=0
failed_total=0

# run_suite NAME BUILD_DIR TIMEOUT CMAKE_ARGS...: configure, build and test one
# build; adds "NAME P/T passed" (or what went wrong) to the results.
run_suite() {
  local name=$1 dir=$2 timeout=$3
  shift 3
  echo "== $name build =="
  if ! cmake -S . -B "$dir" "$@" || ! cmake --build "$dir" -j "$jobs"; then
    results+=("$name build FAILED")
    verdict=1
    return
  fi
  local log="$dir/ctest-output.log" status=0 marker="$dir/ctest-started"
  touch "$marker"
  ctest --test-dir "$dir" -j "$jobs" --timeout "$timeout" 2>&1 | tee "$log" || status=$?
  # Test names are the same from build to build: a parameter printed as raw
  # memory ("16-byte object <...>") is not.
  local unreadable
  unreadable=$(ctest --test-dir "$dir" -N | grep -- '-byte object <' || true)
  if [ -n "$unreadable" ]; then
    echo "Test names that show raw memory (give their parameters a PrintTo or a name):"
    echo "$unreadable"
    results+=("$name test names unreadable")
    verdict=1
  fi
  local written
  written=$(written_since "$marker")
  if [ -n "$written" ]; then
    echo "The $name tests wrote into the user's folders:"
    echo "$written"
    results+=("$name tests wrote into the user's folders")
    verdict=1
  fi
  # ctest: "97% tests passed, 1 tests failed out of 35"
  local counts failed total
  counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
    "$log" | tail -n 1)
  if [ -z "$counts" ]; then
    results+=("$name tests did not run (ctest status $status)")
    verdict=1
    return
  fi
  read -r failed total <<< "$counts"
  passed_total=$((passed_total + total - failed))
  failed_total=$((failed_total + failed))
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
    results+=("$name $((total - failed))/$total passed, $failed FAILED")
    verdict=1
  else
    results+=("$name $total/$total passed")
  fi
}

run_suite plain build 300 -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Qt's and fontconfig's one-time allocations live until exit; leaks are not the question here.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# clang, so that the same build carries the fuzz targets.
run_suite sanitizer build-asan 600 -DCMAKE_BUILD_TYPE=Debug -DK75_SANITIZE=ON -DK75_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++

echo "== formatting =="
if bash scripts/check-format.sh; then
  results+=("format ok")
else
  results+=("format FAILED")
  verdict=1
fi

echo "== fuzzing =="
if bash scripts/fuzz.sh 15 build-asan; then
  results+=("fuzzing ok")
else
  results+=("fuzzing FAILED")
  verdict=1
fi

summary=$(printf '%s, ' "${results[@]}")
echo "k75 tests: ${summary%, }"
echo "total: $passed_total passed, $failed_total failed"
exit "$verdict"
