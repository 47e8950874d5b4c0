#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of
# seconds, one after the other; prints one line of figures per target and
# exits non-zero when any target failed.
#
#   fuzz/run.sh [seconds per target] [target ...]      default: 5, all
#
# Corpora grow in build/fuzz/corpus/<target>; failing inputs are saved in
# build/fuzz/findings/<target>. Replay one with build/fuzz/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/ensure-packages.sh
ensure_packages clang libclang-rt-14-dev cmake make pkg-config uuid-dev libcli11-dev libxlsxwriter-dev \
  libcairo2-dev libpango1.0-dev libpaper-dev
seconds=${1:-5}
shift || true

build=build/fuzz
# Line tables only (-g1): a crash's stack names its lines all the same.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DVOCATREK_FUZZ=ON -DVOCATREK_TESTS=OFF \
  -DVOCATREK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*Fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  log="$build/findings/$t.log"
  mkdir -p "$corpus" "$findings"
  status=0
  # Inputs that once found a fault are replayed first, every run.
  regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ] && ! "$build/fuzz/$t" "${regressions[@]}" >"$log" 2>&1; then
    failed=1
    echo "$t: FAILED on a kept regression input; log $log"
    continue
  fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "$t: FAILED after ${runs:-?} executions (exit $status); inputs in $findings, log $log"
    grep -m3 -E 'property failed|ERROR|SUMMARY' "$log" | sed 's/^/  /' || true
  else
    echo "$t: ${runs:-?} executions in ${seconds} s, 0 crashes, corpus $(find "$corpus" -type f | wc -l) inputs, saved failures $found"
  fi
done
exit "$failed"
