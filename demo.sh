#!/usr/bin/env bash
# Builds Vocatrek and starts it on the demo directory (demo/, made with
# sample data when missing).
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure-packages.sh
ensure_packages g++ cmake make libcli11-dev libxlsxwriter-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVOCATREK_TESTS=OFF -DVOCATREK_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" >/dev/null
if [ ! -d demo ]; then
  mkdir demo
  if [ -x build/release/bin/mkdemo ]; then build/release/bin/mkdemo demo; fi
fi
cd demo
if [ -x ../build/release/bin/vocatrek ]; then
  exec ../build/release/bin/vocatrek
fi
exec ../build/release/bin/VOCATREK.OVL
