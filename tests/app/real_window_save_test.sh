#!/usr/bin/env bash
# In a real X window: start qor-maker on a copy of the demo story, check the
# window title, type into the message box with real key events, save with
# Ctrl+S and find the typed text in the story file on disk.
# Usage (ctest runs it under tests/xvfb/run_in_xvfb.sh): real_window_save_test.sh <qor-maker> <story>
set -euo pipefail
program=$1
story_source=$2

source "$(dirname "$0")/../xvfb/window_home.sh"
story=$work/demo.qor
cp "$story_source" "$story"

"$program" "$story" >"$work/out.log" 2>&1 &
pid=$!

expected="QOR Maker - $story[編集中]"
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --name "^QOR Maker - " 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: no window appeared"; cat "$work/out.log"; exit 1
fi
title=$(xdotool getwindowname "$window")
if [ "$title" != "$expected" ]; then
  echo "FAIL: title is '$title', expected '$expected'"; exit 1
fi

# Click into the message box (Memo1 at 350,40 313x212 in the client area, below the menu bar).
sleep 0.5
xdotool windowfocus --sync "$window" || true
xdotool mousemove --window "$window" 500 150 click 1
sleep 0.3
xdotool type --delay 30 "hello"
sleep 0.3
xdotool key --window "$window" ctrl+s

for _ in $(seq 1 50); do
  grep -q "hello" "$story" && break
  sleep 0.1
done
if ! grep -q "hello" "$story"; then
  echo "FAIL: the saved story does not hold the typed text"; cat "$work/out.log"; exit 1
fi
echo "PASS: '$title', typed text saved"
