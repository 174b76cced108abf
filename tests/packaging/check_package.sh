#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as a user and
# the archive's tools would: files and fields, lintian, the desktop entry, the
# AppStream data, the manual pages, the MIME package and icons, and the
# unpacked programs themselves.
# Usage: check_package.sh BUILD_FOLDER VERSION DESKTOP_ID
set -uo pipefail
build=$1 version=$2 id=$3

work=$(mktemp -d)
trap 'rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1
fi
deb="$work/out/qor-maker_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }

# --- fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qor-maker ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project version $version"
# Graphviz, libzip, ICU, PCRE2, Expat and gumbo are loaded at first use: named by the package, not found
# by shlibdeps.
for dependency in xdg-utils libgvc6 libzip4 libicu72 libpcre2-16-0 libexpat1 libgumbo1 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  field Depends | tr ',' '\n' | grep -q "^ *$dependency\( \|$\)" || fail "Depends lacks $dependency: $(field Depends)"
done
[ "$(field Recommends)" = "fonts-ipafont, qt6-translations-l10n" ] || fail "Recommends: $(field Recommends)"

# --- files, with the modes and owner the archive wants
listing=$(dpkg-deb -c "$deb")
expect_file() { # MODE PATH
  grep -qE "^$1 root/root .* \./$2\$" <<<"$listing" || fail "not in the package as $1 root/root: /$2"
}
expect_file -rwxr-xr-x usr/bin/qor-maker
expect_file -rwxr-xr-x usr/bin/qor
for f in "usr/share/applications/$id.desktop" "usr/share/mime/packages/$id.xml" \
         "usr/share/metainfo/$id.metainfo.xml" usr/share/man/man1/qor.1.gz usr/share/man/man1/qor-maker.1.gz \
         usr/share/bash-completion/completions/qor usr/share/qor-maker/help.html usr/share/qor-maker/help.en.html usr/share/doc/qor-maker/copyright \
         usr/share/doc/qor-maker/changelog.gz usr/share/doc/qor-maker/examples/demo.qor \
         usr/share/icons/hicolor/scalable/apps/qor-maker.svg \
         usr/share/icons/hicolor/scalable/mimetypes/application-x-qor-makerfile.svg; do
  expect_file -rw-r--r-- "$f"
done
for size in 16 22 24 32 48 64 128 256; do
  expect_file -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/qor-maker.png"
  expect_file -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-qor-makerfile.png"
done
if grep -E '^-' <<<"$listing" | grep -vqE ' \./usr/(bin|share)/'; then
  fail "files outside /usr/bin and /usr/share: $(grep -E '^-' <<<"$listing" | grep -vE ' \./usr/(bin|share)/')"
fi
# Two programs and their data: no library of the package's own, so no maintainer script either.
maintainer_scripts=$(dpkg-deb -I "$deb" | grep -oE '\b(preinst|postinst|prerm|postrm|triggers|shlibs)\b' | sort -u | tr '\n' ' ')
[ -z "$maintainer_scripts" ] || fail "maintainer scripts in the package: $maintainer_scripts"

# --- lintian: no error (warnings are listed in the output and explained in doc/packaging.md)
lintian --fail-on error --display-level ">=warning" "$deb" >"$work/lintian.log" 2>&1 || fail "lintian"
grep -v "running with root privileges" "$work/lintian.log"

# --- the unpacked tree
root=$work/root
dpkg -x "$deb" "$root"
share=$root/usr/share
out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) && [ -z "$out" ] \
  || fail "desktop-file-validate: $out"
grep -qx 'Exec=qor-maker %f' "$share/applications/$id.desktop" || fail "Exec is not 'qor-maker %f'"
grep -q '^NoDisplay=true' "$share/applications/$id.desktop" && fail "the desktop entry is hidden from menus"
out=$(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" 2>&1) || fail "appstreamcli validate: $out"
for page in qor qor-maker; do
  if ! MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" \
     || [ -s "$work/$page.err" ] || ! grep -q "^NAME" "$work/$page.txt"; then
    fail "man -l $page.1.gz: $(cat "$work/$page.err")"
  fi
done
grep -q "^   convert" "$work/qor.txt" || fail "qor(1) has no section for the convert command"

# Both languages: the desktop entry, the AppStream data and the window's manual page.
for key in 'Name=QOR Maker' 'Name\[ja\]=QOR Maker' 'Comment=Write branching gamebooks' 'Comment\[ja\]=ウェブブラウザー'; do
  grep -q "^$key" "$share/applications/$id.desktop" || fail "the desktop entry has no line $key"
done
for tag in '<name xml:lang="ja">' '<summary xml:lang="ja">' '<p xml:lang="ja">'; do
  grep -qF "$tag" "$share/metainfo/$id.metainfo.xml" || fail "the AppStream data has no $tag"
done
expect_file -rw-r--r-- usr/share/man/ja/man1/qor-maker.1.gz
if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/ja/man1/qor-maker.1.gz" >"$work/ja.txt" 2>"$work/ja.err" \
   || [ -s "$work/ja.err" ] || ! grep -q "^名前" "$work/ja.txt" || grep -q '?' "$work/ja.txt"; then
  fail "man -l ja/qor-maker.1.gz: $(cat "$work/ja.err") $(head -5 "$work/ja.txt")"
fi

# The MIME package builds a database in which *.qor is the story type.
mkdir -p "$work/mime/packages" && cp "$share/mime/packages/$id.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the MIME package"
grep -q '^50:application/x-qor-makerfile:\*\.qor$' "$work/mime/globs2" 2>/dev/null \
  || fail "the MIME database does not map *.qor to the story type"

# Each PNG icon is drawn at the size of its folder (PNG header: width and height at bytes 16-23).
for png in "$share"/icons/hicolor/*x*/*/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%dx%d", $3*256+$4, $7*256+$8}')
  [ "$dims" = "$size" ] || fail "$png is $dims"
done

# The unpacked programs run: versions, and a round trip of the demo story.
bin=$root/usr/bin
[ "$("$bin/qor-maker" --version)" = "qor-maker $version" ] || fail "qor-maker --version: $("$bin/qor-maker" --version 2>&1)"
qor_version=$("$bin/qor" --version 2>/dev/null); status=$?
if [ "$status" -eq 2 ]; then
  echo "note: this qor has no --version yet"
else
  grep -q "$version" <<<"$qor_version" || fail "qor --version: $qor_version"
fi
demo=$share/doc/qor-maker/examples/demo.qor
"$bin/qor" convert "$demo" "$work/demo.json" && "$bin/qor" convert "$work/demo.json" "$work/demo.qor" \
  && cmp -s "$demo" "$work/demo.qor" || fail "qor convert does not round-trip the demo story"

# bash completion: the commands and the story files
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir -p "$work/stories" && touch "$work/stories/a.qor" "$work/stories/b.json" "$work/stories/c.txt"
  words=$(cd "$work/stories" && bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
    complete_line() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      COMPREPLY=(); _qor; printf "%s " "${COMPREPLY[@]}" | tr " " "\n" | sort | tr "\n" " "; echo; }
    complete_line qor c; complete_line qor convert ""; complete_line qor check ""' _ \
    "$share/bash-completion/completions/qor")
  [ "$words" = "$(printf '%s\n' "check convert " "a.qor b.json " "a.qor ")" ] || fail "completion: $words"
fi

# Started from the unpacked tree with its share folder as a system data folder,
# the window program registers nothing per user; without it, it registers.
# Each start has a home of its own: the cache tools a registering start leaves running may still write.
start_window() { # HOME SYSTEM_DATA_DIRS SECONDS -> the seconds waited for a registration
  mkdir -p "$1"
  HOME=$1 XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_DATA_DIRS=$2 QT_QPA_PLATFORM=offscreen \
    "$bin/qor-maker" >/dev/null 2>&1 &
  local pid=$! waited=0
  while [ "$waited" -lt "$3" ] && [ ! -f "$1/.config/mimeapps.list" ]; do sleep 1; waited=$((waited + 1)); done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  echo "$waited"
}
took=$(start_window "$work/home-build" /usr/share 60)
[ -f "$work/home-build/.config/mimeapps.list" ] || fail "a start outside the system's data folders registers nothing"
start_window "$work/home-installed" "$share:/usr/share" $((took * 3 + 3)) >/dev/null
# The recovery folder's lock of the open story is the window's own, no registration.
registered=$(find "$work/home-installed" -type f -not -path '*/recovery/*')
[ -z "$registered" ] || fail "the installed program wrote $registered"

# The package's dependencies resolve on this machine (a simulation: nothing changes).
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
  || { tail -5 "$work/apt.log"; fail "apt-get cannot install the package"; }

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "PASS: $(basename "$deb")"
