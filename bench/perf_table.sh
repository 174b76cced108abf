#!/usr/bin/env bash
# Prints the benchmark table (start-up, memory, conversion, export), each row beside its floor in one run.
# usage: bash bench/perf_table.sh [RUNS]   (after scripts/build.sh; FLOOR_SOURCE overrides the floor's folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
floor_source="${FLOOR_SOURCE:-$root/../shared/perf}"
floor_build="$root/build/perf-floor"
cmake -S "$floor_source" -B "$floor_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$floor_build" >/dev/null
cmake --build "$root/build" --target qor-maker qor >/dev/null

export PYTHONDONTWRITEBYTECODE=1
source "$root/bench/own_xvfb.sh"
python3 "$root/bench/perf_table.py" "$root/build" "$floor_source" "$floor_build" "${1:-7}"
