#!/usr/bin/env bash
# Start-up of `qor-maker STORY` beside the start-up floor (a Qt window of the same size with a
# menu bar, a 99-entry list, a text box and line edits in IPAPGothic), under an Xvfb of its own:
#   time until the window is mapped: median of the paired ratios (bar 1.3x);
#   peak memory (VmHWM) 2.5 s after start: median of the paired ratios (bar 1.2x).
# QOR Maker runs with XDG folders of its own that its first (unmeasured) start registers into,
# so every measured start is a user's usual start.
# Usage: bench/startup_ratio.sh [QOR_MAKER] [RUNS]   after scripts/build.sh
#        PERF_DIR (default /work/shared/perf) holds the floor, waitmap and startup_ratio.py.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/app/qor-maker}")
runs=${2:-15}
perf=${PERF_DIR:-/work/shared/perf}

cmake -S "$perf" -B build/perf-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/perf-floor >/dev/null
floor=$PWD/build/perf-floor/floor_text
waitmap=$PWD/build/perf-floor/waitmap

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
cp examples/demo/demo.qor "$work/demo.qor"

# Peak memory in KiB of a program 2.5 s after its start.
peak_kib() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2.5
  local kib
  kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$kib"
}

measure() {
  # the first start registers the story file type; it is not measured
  "$waitmap" "$program" "$work/demo.qor"
  python3 "$perf/startup_ratio.py" "$waitmap" "$runs" 1.3 -- "$program" "$work/demo.qor" -- "$floor" || true
  local ratios=()
  for _ in $(seq 1 "$((runs < 7 ? runs : 7))"); do
    a=$(peak_kib "$program" "$work/demo.qor")
    b=$(peak_kib "$floor")
    ratios+=("$a $b")
  done
  printf '%s\n' "${ratios[@]}" | python3 -c '
import statistics, sys
pairs = [tuple(map(int, l.split())) for l in sys.stdin if l.strip()]
print("peak memory: QOR Maker median %.1f MiB, floor median %.1f MiB, ratio %.2f (bar 1.20)" % (
    statistics.median(a for a, _ in pairs) / 1024, statistics.median(b for _, b in pairs) / 1024,
    statistics.median(a / b for a, b in pairs)))'
}
export -f measure peak_kib
export program runs perf floor waitmap work
bash tests/xvfb/run_in_xvfb.sh bash -c measure
