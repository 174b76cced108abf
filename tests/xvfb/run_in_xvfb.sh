#!/usr/bin/env bash
# Runs a command under an X server of its own. Xvfb picks a free display number
# itself and reports it (-displayfd), so tests started together never race for
# one, and the server is stopped when the command ends.
# Usage: run_in_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail
server_args=(-screen 0 1280x1024x24)
if [ "${1:-}" = "-s" ]; then
  read -r -a server_args <<<"$2"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: run_in_xvfb.sh [-s \"SERVER ARGS\"] COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number into the pipe once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
display=
read -r -t 60 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "run_in_xvfb.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
