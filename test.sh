#!/usr/bin/env bash
# Builds everything and runs all tests: the normal build with its
# benchmarks run once as a smoke test, all tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the
# commands' threads under ThreadSanitizer, and a short fuzzing run.
# Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure-packages.sh
ensure_packages g++ cmake make pkg-config uuid-dev libncurses-dev locales libgtest-dev libbenchmark-dev libvterm-dev \
  cups cups-client libcli11-dev libxlsxwriter-dev libcairo2-dev libpango1.0-dev libpaper-dev fonts-dejavu-core \
  poppler-utils librapidcheck-dev python3-openpyxl khard vdirsyncer radicale python3-icalendar todoman khal sqlite3 dpkg-dev lintian git
jobs=$(nproc)
# Commit messages checked as they are written (tools/commit-msg), in a
# checkout that has no hook of its own.
tools/install-commit-msg.sh

# Each part's output stays on the terminal; its figures are taken from a
# copy of it for the one summary line at the end.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The count N of ctest's "... tests failed out of N" in a log.
tests_in() { sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$1" | tail -1; }

# The optimised builds keep line tables only (-g1): enough for every
# backtrace and sanitizer report to name its lines, at two thirds of the
# compile time full debug information takes.
lines_only=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" -DVOCATREK_TESTS=ON -DVOCATREK_BENCH=ON \
  -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" | tee "$logs/test"

# Benchmarks: each runs once, briefly, so a broken one fails here; their
# figures are read from a longer run by hand.
# Their chatter (the machine's description, the figures) is kept out of
# sight and shown only when one fails.
run_bench() {
  if ! "$@" >"$logs/bench" 2>&1; then
    cat "$logs/bench"
    echo "benchmark failed: $*" >&2
    exit 1
  fi
}
for bench in CompactionBench CsvBench HashTableBench KeyDecoderBench ScreenDiffBench; do
  run_bench build/test/bin/$bench --benchmark_min_time=0.01
done
run_bench build/test/bin/TerminalBench 1 20
run_bench build/test/bin/CompactionTable --quick
run_bench build/test/bin/CommandsBench --states 2 --records 300 --runs 1

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVOCATREK_SANITIZE=ON -DVOCATREK_BENCH=OFF -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" | tee "$logs/sanitize"

# The threads of export, find and due under ThreadSanitizer: their tests
# alone, built from the few sources they need.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" -DVOCATREK_TSAN=ON -DVOCATREK_BENCH=OFF -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target ThreadsTsanTest
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/ThreadsTsanTest | tee "$logs/tsan"

# Fuzz targets (clang, libFuzzer): kept regression inputs, then a few
# seconds each.
fuzz/run.sh 3 | tee "$logs/fuzz"

threads=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$logs/tsan")
targets=$(grep -c ' 0 crashes' "$logs/fuzz")
echo "all passed: $(tests_in "$logs/test") tests, $(tests_in "$logs/sanitize") under the sanitizers," \
     "$threads thread tests, $targets fuzz targets"
