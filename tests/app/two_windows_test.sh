#!/usr/bin/env bash
# Two real qor-maker windows on one story file, typed into with real keys:
# window B has changes when window A saves; B's save then asks before it
# writes over A's text (Escape keeps A's), B reads the file again instead,
# and A, which has no changes, is offered B's next save and reads it.
# Usage (ctest runs it under tests/xvfb/run_in_xvfb.sh): two_windows_test.sh <qor-maker> <story>
set -euo pipefail
program=$1
story_source=$2

source "$(dirname "$0")/../xvfb/window_home.sh"
story=$work/shared.qor
cp "$story_source" "$story"
pid_b=
trap 'if [ -n "$pid_b" ]; then kill "$pid_b" 2>/dev/null || true; wait "$pid_b" 2>/dev/null || true; fi; cleanup' EXIT

fail() { echo "FAIL: $*"; cat "$work/a.log" "$work/b.log"; exit 1; }

# The window of a process whose name matches the pattern; prints its id.
wait_for_window() {
  local found=
  for _ in $(seq 1 300); do
    found=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# True when no window of the process matches the pattern for a while (tenths of a second).
no_window_for() {
  for _ in $(seq 1 "$3"); do
    [ -n "$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null || true)" ] && return 1
    sleep 0.1
  done
  return 0
}

type_into() {
  xdotool windowfocus --sync "$1" || true
  xdotool mousemove --window "$1" 500 150 click 1
  sleep 0.3
  xdotool type --delay 30 "$2"
  sleep 0.3
}

# Ctrl+S from the keyboard into the focused window: a key sent to a window
# (xdotool key --window) does not reach the shortcuts of one whose box has closed.
save_in() {
  xdotool windowfocus --sync "$1" || true
  xdotool key ctrl+s
}

wait_for_text() {
  for _ in $(seq 1 50); do
    grep -q "$1" "$story" && return 0
    sleep 0.1
  done
  return 1
}

"$program" "$story" >"$work/a.log" 2>&1 &
pid=$!
"$program" "$story" >"$work/b.log" 2>&1 &
pid_b=$!
window_a=$(wait_for_window "$pid" "^QOR Maker - ") || fail "window A did not appear"
window_b=$(wait_for_window "$pid_b" "^QOR Maker - ") || fail "window B did not appear"
# Side by side on the wide screen, so a click lands in the window it is meant for.
xdotool windowmove --sync "$window_a" 0 0 || true
xdotool windowmove --sync "$window_b" 1000 0 || true
sleep 0.5

type_into "$window_b" "fromwindowb"
type_into "$window_a" "fromwindowa"
save_in "$window_a"
wait_for_text "fromwindowa" || fail "window A's save did not reach the file"
# B has changes of its own: its watch offers nothing.
no_window_for "$pid_b" "^QOR Maker$" 10 || fail "window B asked while it had changes"

# B's save asks; Escape (キャンセル) keeps A's text.
save_in "$window_b"
question=$(wait_for_window "$pid_b" "^QOR Maker$") || fail "window B saved without asking"
xdotool windowfocus --sync "$question" || true
xdotool key Escape
sleep 0.5
grep -q "fromwindowb" "$story" && fail "Escape wrote window B's story over A's"
grep -q "fromwindowa" "$story" || fail "window A's text is gone"

# Asked again, B reads the file again: 読み込み直す is left of the default キャンセル.
save_in "$window_b"
question=$(wait_for_window "$pid_b" "^QOR Maker$") || fail "window B's second save did not ask"
xdotool windowfocus --sync "$question" || true
xdotool key shift+Tab
sleep 0.3
xdotool key space
sleep 0.5
type_into "$window_b" "thenb"
save_in "$window_b"
wait_for_text "thenb" || fail "window B's save after reading the file again did not reach it"
grep -q "fromwindowa" "$story" || fail "window B's save after reading the file again lost A's text"
grep -q "fromwindowb" "$story" && fail "reading the file again kept B's old changes in the story"

# A has no changes: it offers to read B's save, and Return reads it.
question=$(wait_for_window "$pid" "^QOR Maker$") || fail "window A did not offer to read the file again"
xdotool windowfocus --sync "$question" || true
xdotool key Return
sleep 0.5
type_into "$window_a" "lasta"
save_in "$window_a"
wait_for_text "lasta" || fail "window A's last save did not reach the file (it asked: it had not read B's save)"
grep -q "thenb" "$story" || fail "window A's last save lost B's text"
echo "PASS: two windows on one file: each save asked or read the other's first"
