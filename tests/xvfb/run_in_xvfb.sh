#!/usr/bin/env bash
# Runs a command under an X server of its own. Xvfb picks a free display number
# itself and reports it (-displayfd), so tests started together never race for
# one, and the server is stopped when the command ends. -noreset: the server
# does not reset (and refuse clients meanwhile) each time its last client leaves.
# Usage: run_in_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail
server_args=(-screen 0 1280x1024x24)
if [ "${1:-}" = "-s" ]; then
  read -r -a server_args <<<"$2"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: run_in_xvfb.sh [-s \"SERVER ARGS\"] COMMAND [ARGS...]" >&2; exit 2; }

xvfb_tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$xvfb_tmp"
}
trap cleanup EXIT

# The server writes its display number into the pipe once it accepts clients.
mkfifo "$xvfb_tmp/display"
Xvfb -displayfd 3 -nolisten tcp -noreset "${server_args[@]}" 3>"$xvfb_tmp/display" >"$xvfb_tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
xvfb_display=
read -r -t 60 xvfb_display <"$xvfb_tmp/display" || true
if [ -z "$xvfb_display" ]; then
  echo "run_in_xvfb.sh: Xvfb did not start:" >&2
  cat "$xvfb_tmp/xvfb.log" >&2
  exit 1
fi

xvfb_status=0
DISPLAY=":$xvfb_display" "$@" || xvfb_status=$?
exit "$xvfb_status"
