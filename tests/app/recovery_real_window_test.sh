#!/usr/bin/env bash
# In a real X window: a change typed into qor-maker reaches its recovery copy;
# the process is killed with SIGKILL; started again on the same story it asks
# whether to restore, Return answers Yes, Ctrl+S saves, and the change is in
# the story file.
# Usage (ctest runs it under tests/xvfb/run_in_xvfb.sh): recovery_real_window_test.sh <qor-maker> <story>
set -euo pipefail
program=$1
story_source=$2

source "$(dirname "$0")/../xvfb/window_home.sh"
story=$work/story.qor
cp "$story_source" "$story"

fail() { echo "FAIL: $*"; cat "$work/out.log"; exit 1; }

# Waits for a window whose name matches the pattern; prints its id.
wait_for_window() {
  local found=
  for _ in $(seq 1 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

recovery_copies() { find "$XDG_DATA_HOME" -path '*/recovery/story-*.qor' -type f 2>/dev/null; }

"$program" "$story" >"$work/out.log" 2>&1 &
pid=$!
window=$(wait_for_window "^QOR Maker - ") || fail "no window appeared"
sleep 0.5
xdotool windowfocus --sync "$window" || true
xdotool mousemove --window "$window" 500 150 click 1
sleep 0.3
xdotool type --delay 30 "recovered"

# The copy is written at most 5 seconds after the last change.
copy=
for _ in $(seq 1 150); do
  copy=$(recovery_copies | head -n 1)
  [ -n "$copy" ] && grep -q "recovered" "$copy" && break
  sleep 0.1
done
[ -n "$copy" ] && grep -q "recovered" "$copy" || fail "no recovery copy holds the typed text"
grep -q "recovered" "$story" && fail "the story file changed before any save"

kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=

"$program" "$story" >>"$work/out.log" 2>&1 &
pid=$!
question=$(wait_for_window "^QOR Maker$") || fail "no restore question appeared"
sleep 0.3
xdotool windowfocus --sync "$question" || true
xdotool key Return

window=$(wait_for_window "^QOR Maker - ") || fail "no window after the question"
sleep 0.5
xdotool windowfocus --sync "$window" || true
xdotool key --window "$window" ctrl+s

for _ in $(seq 1 50); do
  grep -q "recovered" "$story" && break
  sleep 0.1
done
grep -q "recovered" "$story" || fail "the saved story does not hold the recovered change"
for _ in $(seq 1 20); do
  [ -z "$(recovery_copies)" ] && break
  sleep 0.1
done
[ -z "$(recovery_copies)" ] || fail "the recovery copy is still there after the save"
echo "PASS: the change survived SIGKILL and was saved"
