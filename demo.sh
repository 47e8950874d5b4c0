#!/usr/bin/env bash
# Builds Vocatrek and starts it on the demo directory (demo/, made with
# sample data when missing). While it builds, the build's progress shows
# on one line that updates (every line, on anything but a terminal); a
# failing build shows all it said.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure-packages.sh
ensure_packages g++ cmake make pkg-config uuid-dev libcli11-dev libxlsxwriter-dev libncurses-dev libcairo2-dev \
  libpango1.0-dev libpaper-dev fonts-dejavu-core

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build's lines: kept in the log, and shown one at a time in place.
show_progress() {
  if [ -t 1 ]; then
    local width line
    width=$(tput cols 2>/dev/null || echo 80)
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$log"
      printf '\r\033[K%s' "${line:0:width-1}"
    done
    printf '\r\033[K'
  else
    tee -a "$log"
  fi
}

echo "Building Vocatrek in build/release..."
if ! { cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVOCATREK_TESTS=OFF -DVOCATREK_BENCH=OFF &&
       cmake --build build/release -j "$(nproc)"; } 2>&1 | show_progress; then
  [ -t 1 ] && cat "$log" >&2
  echo "The build failed." >&2
  exit 1
fi
if [ ! -d demo ]; then
  mkdir demo
  if [ -x build/release/bin/mkdemo ]; then build/release/bin/mkdemo demo; fi
fi
cd demo
if [ -x ../build/release/bin/vocatrek ]; then
  exec ../build/release/bin/vocatrek
fi
exec ../build/release/bin/VOCATREK.OVL
