#!/usr/bin/env bash
# A clean configure with QOR_BUILD_GUI=OFF, where CMake may not even look for
# Qt, plans the core, qor and their tests with Qt in no compile or link line.
# Usage: check_build_without_gui.sh SOURCE_FOLDER
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_GUI=OFF \
     -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"; echo "FAIL: configuring without the window needs Qt"; exit 1
fi
commands=$(ninja -C "$work" -t commands) || { echo "FAIL: ninja -t commands"; exit 1; }
if grep -qi "qt6\|libQt" <<<"$commands"; then
  grep -i "qt6\|libQt" <<<"$commands" | head -3; echo "FAIL: a command without the window names Qt"; exit 1
fi
targets=$(ninja -C "$work" -t targets all)
for target in qor cli_test search_test; do
  grep -q "^$target:" <<<"$targets" || { echo "FAIL: no $target without the window"; exit 1; }
done
grep -q "^qor-maker:" <<<"$targets" && { echo "FAIL: qor-maker is built without the window"; exit 1; }
echo "PASS: the core, qor and their tests, without Qt"
