#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs all tests in both,
# checks the formatting and fuzzes the frame, field, dispatch and CSV code for
# about a minute. Ends with one line that says how everything went; the exit
# status is 0 only when every build, test, check and fuzz run passed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

results=()
verdict=0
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
  local log="$dir/ctest-output.log" status=0
  ctest --test-dir "$dir" -j "$jobs" --timeout "$timeout" 2>&1 | tee "$log" || status=$?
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
run_suite sanitizer build-asan 600 -DCMAKE_BUILD_TYPE=Debug -DK75_SANITIZE=ON -DK75_BUILD_BENCH=OFF

echo "== formatting =="
if bash scripts/check-format.sh; then
  results+=("format ok")
else
  results+=("format FAILED")
  verdict=1
fi

echo "== fuzzing =="
if bash scripts/fuzz.sh 15; then
  results+=("fuzzing ok")
else
  results+=("fuzzing FAILED")
  verdict=1
fi

summary=$(printf '%s, ' "${results[@]}")
echo "k75 tests: ${summary%, }"
echo "total: $passed_total passed, $failed_total failed"
exit "$verdict"
