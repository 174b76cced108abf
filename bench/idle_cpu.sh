#!/usr/bin/env bash
# Idle CPU of QOR Maker with the cursor in a long one-paragraph message, under an X server of our own.
# usage: bash bench/idle_cpu.sh [MEGABYTES] [SECONDS]   (after scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export PYTHONDONTWRITEBYTECODE=1
source "$root/bench/own_xvfb.sh"
python3 "$root/bench/idle_cpu.py" "$root/build" "$@"
