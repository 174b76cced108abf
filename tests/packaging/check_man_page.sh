#!/usr/bin/env bash
# The manual page qor(1) shows every line of the commands' help that holds
# characters beyond ASCII (the find options' full-width examples) as the help
# prints it, never as "?".
# Usage: check_man_page.sh QOR MAN_PAGE
set -uo pipefail
qor=$1 page=$2
shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>&1) || { echo "FAIL: man -l $page: $shown"; exit 1; }
status=0 checked=0
for command in $("$qor" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
  while IFS= read -r line; do
    line=$(sed -e 's/^ *//' -e 's/ *$//' <<<"$line")
    checked=$((checked + 1))
    grep -qF -- "$line" <<<"$shown" || { echo "FAIL: qor(1) lacks: $line"; status=1; }
  done < <("$qor" "$command" --help | LC_ALL=C.UTF-8 grep -P '[^\x00-\x7F]')
done
[ "$checked" -gt 0 ] || { echo "FAIL: no help line beyond ASCII to look for"; exit 1; }
[ "$status" -eq 0 ] && echo "PASS: $checked lines beyond ASCII shown as the help prints them"
exit "$status"
