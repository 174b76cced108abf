#!/bin/bash
# Regenerates encoding/cp932_table.inc from Qt's code page 932 converter.
# Run once by hand (needs qt6-base-dev); the build uses the committed table.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/make_cp932_table.cpp" $(pkg-config --cflags --libs Qt6Core) -o "$work/make_cp932_table"
"$work/make_cp932_table" > "$work/cp932_table.inc"
mv "$work/cp932_table.inc" "$here/../cp932_table.inc"
