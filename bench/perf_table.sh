#!/usr/bin/env bash
# Prints the benchmark table (start-up, memory, conversion, export), each row beside its floor in one run.
# usage: bash bench/perf_table.sh [RUNS] [--rows N,N,...]   (after scripts/build.sh; FLOOR_SOURCE overrides
# the floor's folder; --rows 3,4,5 measures only those rows: the command-line ones need no X server)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=7
rows=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=(--rows "${2:-}"); shift 2 || shift ;;
    --rows=*) rows=("$1"); shift ;;
    *) runs="$1"; shift ;;
  esac
done
window_rows=yes
if [ ${#rows[@]} -gt 0 ]; then
  list="${rows[-1]#--rows=}"
  case ",$list," in *,1,*|*,2,*) ;; *) window_rows=no ;; esac
fi

floor_source="${FLOOR_SOURCE:-$root/../shared/perf}"
floor_build="$root/build/perf-floor"
if [ "$window_rows" = yes ]; then
  cmake -S "$floor_source" -B "$floor_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$floor_build" >/dev/null
  cmake --build "$root/build" --target qor-maker qor >/dev/null
else
  cmake --build "$root/build" --target qor >/dev/null
fi

export PYTHONDONTWRITEBYTECODE=1
if [ "$window_rows" = yes ]; then
  source "$root/bench/own_xvfb.sh"
fi
python3 "$root/bench/perf_table.py" "$root/build" "$floor_source" "$floor_build" "$runs" "${rows[@]}"
