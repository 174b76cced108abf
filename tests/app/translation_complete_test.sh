#!/bin/bash
# Every text of the window has its English: lupdate over today's sources
# changes nothing in the translation file, and no entry is left unfinished
# or empty.
set -euo pipefail
root=$1
lupdate=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ts=$root/translations/qor-maker_en.ts
cp "$ts" "$tmp/copy.ts"
LUPDATE=$lupdate bash "$root/scripts/update-translations.sh" "$tmp/copy.ts"
if ! diff -u "$ts" "$tmp/copy.ts"; then
  echo "The sources' texts differ from $ts: run bash scripts/update-translations.sh and translate" >&2
  exit 1
fi
if grep -nE 'type="(unfinished|vanished|obsolete)"|<translation></translation>|<translation/>' "$ts"; then
  echo "Entries of $ts above are not translated" >&2
  exit 1
fi
echo "all $(grep -c '<source>' "$ts") texts translated"
