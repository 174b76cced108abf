#!/usr/bin/env bash
# qor starts with the C library alone (libstdc++ is linked in): no Qt, and none of the
# libraries it loads at first use (Graphviz, libzip, ICU, PCRE2, Expat, gumbo) when the
# build loads them.
# Usage: check_qor_links.sh QOR [LIBRARY_PATTERN_LOADED_AT_FIRST_USE...]
set -uo pipefail
qor=$1; shift
libraries=$(ldd "$qor") || { echo "FAIL: ldd $qor"; exit 1; }
status=0
for pattern in libQt "$@"; do
  if grep -q "$pattern" <<<"$libraries"; then
    echo "FAIL: qor links $(grep "$pattern" <<<"$libraries" | awk '{print $1}' | tr '\n' ' ')"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "PASS: qor links $(awk '{print $1}' <<<"$libraries" | tr '\n' ' ')"
exit "$status"
