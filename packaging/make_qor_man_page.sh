#!/usr/bin/env bash
# Writes the manual page qor(1) from the tool's own help texts, so that it
# lists every command the built tool has: help2man reads 'qor --help', and a
# section per command holds that command's 'qor COMMAND --help'.
# Usage: make_qor_man_page.sh QOR VERSION OUT
set -euo pipefail
qor=$1 version=$2 out=$3

include=$(mktemp)
trap 'rm -f "$include"' EXIT

# roff: backslashes doubled, a line starting with . or ' made plain text
as_roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

{
  echo "[COMMANDS]"
  # the command names: the indented first words under "commands:" in the usage
  "$qor" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | while read -r command; do
    echo ".SS $command"
    echo ".nf"
    "$qor" "$command" --help | as_roff
    echo ".fi"
  done
  echo "[EXAMPLES]"
  echo ".nf"
  printf '%s\n' "qor convert story.qor story.json    # the story as UTF-8 JSON" \
                "qor convert story.json story.qor    # and back" \
                "qor convert story.qor story.twee    # Twee 3 for Twine (Harlowe 3)" \
                "qor convert story.html story.qor --story NAME   # one story of a Twine 2 archive" \
                "qor check story.qor" \
                "qor export story.qor site/index.htm --style 1" | as_roff
  echo ".fi"
  echo "[SEE ALSO]"
  echo ".BR qor-maker (1)"
} >"$include"

# The help texts are UTF-8 (full-width examples in find's options): help2man reads them as its locale says.
help2man --locale=C.UTF-8 --no-info --no-discard-stderr --version-string="$version" \
  --name="command-line tool for QOR Maker story files" \
  --include="$include" --output="$out" "$qor"
