#!/usr/bin/env bash
# Makes the manual's screenshots from the real window under an X server of its
# own, and the player file's from Chromium. Run it again after a change to the
# window and commit the PNGs it writes.
# Usage: bash doc/make_screenshots.sh [BUILD_FOLDER]   (default: build)
# Needs xdotool, ImageMagick's import and Chromium (scripts/install-deps.sh).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
images=$source_dir/doc/images

if [ -z "${QOR_SCREENSHOT_DISPLAY:-}" ]; then
  # No window manager: windows have no frames and are placed by this script.
  export QOR_SCREENSHOT_DISPLAY=1
  exec bash "$source_dir/tests/xvfb/run_in_xvfb.sh" -s "-screen 0 1600x1000x24" bash "$0" "$build"
fi

source "$source_dir/tests/xvfb/window_home.sh"
export LC_ALL=C.UTF-8
mkdir -p "$HOME/Desktop"
mkdir -p "$images"

# The demo story on the desktop, so that the panel lists it with its images.
story=$HOME/Desktop/demo.qor
cp "$source_dir"/examples/demo/{demo.qor,door.jpg,key.gif,mansion.jpg,treasure.gif} "$HOME/Desktop/"

# A copy with faults for the story check and the map: page 3's second link leads
# to the empty page 20, page 8 gets a one-second timer.
"$build/cli/qor" convert "$story" "$work/faulty.json"
python3 - "$work/faulty.json" <<'EOF'
import json, sys
story = json.load(open(sys.argv[1], encoding="utf-8"))
story["pages"][2]["links"][1] = {"text": "井戸の底へ", "target": 20}
story["pages"][7]["timer"] = {"seconds": 1, "target": 9}
json.dump(story, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False, indent=2)
EOF
faulty=$HOME/Desktop/faulty.qor
"$build/cli/qor" convert "$work/faulty.json" "$faulty"

wait_window() { # NAME_REGEX -> window id
  local id=
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "make_screenshots.sh: no window '$1' appeared" >&2
  exit 1
}
start_window() { # STORY -> main window id in $main
  "$build/app/qor-maker" "$1" >>"$work/window.log" 2>&1 &
  pid=$!
  main=$(wait_window "^QOR Maker - ")
  sleep 1.5  # the first paint and the panel's icon come from the event loop
}
stop_window() {
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=
}
# Keys go to the window that has the focus; without a window manager it is given by hand.
key() { # WINDOW KEYS...
  local window=$1; shift
  timeout 5 xdotool windowfocus "$window" || true
  timeout 5 xdotool key "$@"
}
click() { # WINDOW X Y
  timeout 5 xdotool mousemove --window "$1" "$2" "$3" click 1
}
# A palette of 128 colours keeps each picture small and the text sharp.
shoot() { # WINDOW NAME
  sleep 0.8
  import -window "$1" +dither -colors 128 "PNG8:$images/$2.png"
  echo "$images/$2.png: $(stat -c %s "$images/$2.png") bytes"
}

# The window on the demo story, then with the panel open.
start_window "$story"
click "$main" 60 186  # page 1 in the list
shoot "$main" window
click "$main" 650 540
sleep 1
shoot "$main" panel
click "$main" 650 540

# Find and replace: a search for a word of the story.
key "$main" ctrl+f
find=$(wait_window "^検索と置換$")
timeout 5 xdotool windowmove "$find" 700 0
sleep 0.5
timeout 5 xdotool windowfocus "$find" || true
timeout 5 xdotool type --delay 50 "鍵"
sleep 1
shoot "$find" find
stop_window

# The story check and the map on the copy with faults.
start_window "$faulty"
key "$main" F7
check=$(wait_window "^ストーリーの検査$")
timeout 5 xdotool windowmove "$check" 700 0
shoot "$check" story-check
stop_window

# The map opens as a dock beside the editor; the window grows to hold it.
start_window "$faulty"
key "$main" F8
sleep 1
shoot "$main" story-map
stop_window

# A link being made on the map: the real-window map test drags from one
# page's box onto another and leaves its text being typed.
rm -f "$build/screenshots/map-editing.png"
QT_QPA_PLATFORM=xcb "$build/tests/app/app_map_xvfb_test" \
  --gtest_filter=MapEditUnderXvfb.ScreenshotOfALinkBeingMadeOnTheMap >>"$work/window.log" 2>&1
/usr/bin/convert "$build/screenshots/map-editing.png" +dither -colors 128 "PNG8:$images/map-editing.png"
echo "$images/map-editing.png: $(stat -c %s "$images/map-editing.png") bytes"

# The player file of qor publish on a phone, at its first page (playwright-core
# from tests/browser, installed by scripts/install-deps.sh).
"$build/cli/qor" publish "$story" "$work/game.html"
(cd "$source_dir/tests/browser" && node --input-type=module - "$work/game.html" "$work/player.png") <<'EOF'
import { chromium } from 'playwright-core';
const [file, out] = process.argv.slice(2);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
const page = await browser.newPage({ viewport: { width: 390, height: 600 } });
await page.goto('file://' + file);
await page.getByRole('button', { name: 'はじめる' }).click();
await page.waitForTimeout(500);
await page.screenshot({ path: out });
await browser.close();
EOF
# Debian's convert by its full name: another convert may come first in PATH.
/usr/bin/convert "$work/player.png" +dither -colors 128 "PNG8:$images/player.png"
echo "$images/player.png: $(stat -c %s "$images/player.png") bytes"
