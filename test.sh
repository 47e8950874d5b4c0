#!/usr/bin/env bash
# Builds everything and runs all tests: the normal build with its
# benchmarks run once as a smoke test, all tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the
# commands' threads under ThreadSanitizer, and a short fuzzing run.
# Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure-packages.sh
ensure_packages g++ cmake make pkg-config libgtest-dev libbenchmark-dev libvterm-dev cups cups-client \
  libcli11-dev libxlsxwriter-dev librapidcheck-dev python3-openpyxl khard vdirsyncer radicale sqlite3 dpkg-dev lintian git
jobs=$(nproc)
# Commit messages checked as they are written (tools/commit-msg), in a
# checkout that has no hook of its own.
tools/install-commit-msg.sh

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCATREK_TESTS=ON -DVOCATREK_BENCH=ON -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# Benchmarks: each runs once, briefly, so a broken one fails here; their
# figures are read from a longer run by hand.
for bench in CompactionBench CsvBench KeyDecoderBench ScreenDiffBench; do
  build/test/bin/$bench --benchmark_min_time=0.01 >/dev/null
done
build/test/bin/TerminalBench 1 20 >/dev/null
build/test/bin/CompactionTable --quick >/dev/null
build/test/bin/CommandsBench --states 2 --records 300 --runs 1 >/dev/null

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVOCATREK_SANITIZE=ON -DVOCATREK_BENCH=OFF -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The threads of export, find and due under ThreadSanitizer: their tests
# alone, built from the few sources they need.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCATREK_TSAN=ON -DVOCATREK_BENCH=OFF -DVOCATREK_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target ThreadsTsanTest
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/ThreadsTsanTest

# Fuzz targets (clang, libFuzzer): kept regression inputs, then a few
# seconds each.
fuzz/run.sh 3
