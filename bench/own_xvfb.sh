# Sourced by the bench scripts: starts an X server of our own on a display it picks itself
# (-displayfd), exports DISPLAY and stops that server when the script exits.
own_xvfb_folder="$(mktemp -d)"
mkfifo "$own_xvfb_folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$own_xvfb_folder/display" >/dev/null 2>&1 &
own_xvfb_pid=$!
trap 'kill "$own_xvfb_pid" 2>/dev/null || true; rm -rf "$own_xvfb_folder"' EXIT
read -r -t 30 own_xvfb_display <"$own_xvfb_folder/display"
export DISPLAY=":$own_xvfb_display"
