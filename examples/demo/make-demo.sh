#!/usr/bin/env bash
# Rebuilds demo.qor from demo.txt (its title and pages 1-12 as story file
# lines, in UTF-8): fills the empty pages up to 99, converts to Shift_JIS and
# lets the story file writer (qor convert) write the file.
# Usage: bash examples/demo/make-demo.sh [PATH/TO/qor]
set -euo pipefail
qor=$(realpath "${1:-build/cli/qor}")
cd "$(dirname "$0")"
tmp=$(mktemp --suffix=.qor)
trap 'rm -f "$tmp"' EXIT
pages=$(($(grep -c '' demo.txt) - 1))
{
  cat demo.txt
  for ((i = pages + 1; i <= 99; i++)); do echo '"","",1,"",1,"",1,"",1,"",1,0,1'; done
} | iconv -f UTF-8 -t CP932 >"$tmp"
"$qor" convert "$tmp" demo.qor
