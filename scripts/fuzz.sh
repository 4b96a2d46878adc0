#!/usr/bin/env bash
# Runs each libFuzzer target of tests/fuzz for a bounded time, starting from its checked-in seed corpus. The corpus
# is copied to a scratch folder first, so the run never writes to the
# repository. Exits non-zero when any target crashes, breaks an invariant or
# trips a sanitizer; the input that did it is kept in the scratch folder,
# whose path is printed.
#
# The targets come from BUILD_DIR, a clang build configured with
# -DK75_SANITIZE=ON (scripts/test.sh passes its sanitizer build); without it,
# they are built alone with clang in build-fuzz/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [BUILD_DIR]]      (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
targets=(frame_decoder field_readers gimbal_dispatch csv_row)

build="${2:-}"
if [ -z "$build" ]; then
  build=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -DK75_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

bin="$(cd "$build" && pwd)/tests/fuzz"
scratch="$(mktemp -d -t k75-fuzz.XXXXXX)"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t/corpus" "$scratch/$t/found"
  cp tests/fuzz/corpus/"$t"/* "$scratch/$t/corpus/"
  echo "== fuzz $t (${seconds}s) =="
  if (cd "$scratch/$t/found" &&
      "$bin/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 "$scratch/$t/corpus" >"$scratch/$t/log" 2>&1); then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/$t/log" | tr '\n' ' '
    echo
  else
    failed+=("$t")
    tail -n 40 "$scratch/$t/log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]} (logs and the failing inputs are in $scratch)" >&2
  exit 1
fi
rm -rf "$scratch"
echo "fuzzing: all ${#targets[@]} targets ran ${seconds}s each without a finding"
