#!/usr/bin/env bash
# Runs a command with a window manager (openbox) on the X display in $DISPLAY,
# so that maximising and framing behave as on a desktop. Run it under
# run_in_xvfb.sh. Its own config folder keeps the user's openbox settings out.
# Usage: with_window_manager.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with_window_manager.sh COMMAND [ARGS...]" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "with_window_manager.sh: no DISPLAY" >&2; exit 2; }

wm_tmp=$(mktemp -d)
wm_pid=
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  rm -rf "$wm_tmp"
}
trap cleanup EXIT

XDG_CONFIG_HOME=$wm_tmp openbox --sm-disable >"$wm_tmp/openbox.log" 2>&1 &
wm_pid=$!
# The manager announces itself on the root window once it manages windows.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "with_window_manager.sh: openbox did not start:" >&2
    cat "$wm_tmp/openbox.log" >&2
    exit 1
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  echo "with_window_manager.sh: openbox did not take the display" >&2
  exit 1
}

status=0
"$@" || status=$?
exit "$status"
