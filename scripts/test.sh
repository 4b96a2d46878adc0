#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs all tests in both,
# then fuzzes the frame, field, dispatch and CSV code for about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== plain build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --timeout 300

echo "== sanitizer build =="
# Qt's and fontconfig's one-time allocations live until exit; leaks are not the question here.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DK75_SANITIZE=ON -DK75_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --timeout 600

echo "== fuzzing =="
bash scripts/fuzz.sh 15
