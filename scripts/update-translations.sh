#!/bin/bash
# Brings translations/qor-maker_en.ts up to date with the window's texts:
# new Japanese source texts arrive unfinished, to be translated with Qt
# Linguist (linguist translations/qor-maker_en.ts) or by hand.
# usage: bash scripts/update-translations.sh [TS_FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ts=${1:-$root/translations/qor-maker_en.ts}
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
cd "$root"
"$lupdate" -silent -I "$root" -locations none -no-obsolete -source-language ja -target-language en \
  app map editor shell -ts "$ts"
