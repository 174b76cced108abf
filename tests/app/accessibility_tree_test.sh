#!/usr/bin/env bash
# The window as a screen reader sees it: started under a D-Bus session bus of
# its own with the accessibility bus, walked over AT-SPI. Every control has its
# name, and Tab visits them in the layout's order.
# Usage (ctest runs it under tests/xvfb/run_in_xvfb.sh): accessibility_tree_test.sh <qor-maker> <story>
set -euo pipefail
program=$1
story_source=$2

source "$(dirname "$0")/../xvfb/window_home.sh"
story=$work/story.qor
cp "$story_source" "$story"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8
# Debian's own Python, where python3-pyatspi lives.
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessibility_tree.py" "$program" "$story"
