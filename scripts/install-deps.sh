#!/usr/bin/env bash
# Installs what building, running and testing QOR Maker need, and only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libgraphviz-dev graphviz
  libzip-dev unzip
  libgumbo-dev  # Twine 2 HTML read with an HTML parser
  libexpat1-dev  # the check of SVG images
  libpcre2-dev libicu-dev  # find and replace: patterns, and folding widths
  fonts-ipafont
  xvfb xauth xdotool x11-utils libxcb1-dev
  openbox  # a window manager for the real-window tests that maximise the window
  dbus at-spi2-core python3-pyatspi python3-gi  # the window as a screen reader sees it (AT-SPI)
  desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin
  chromium nodejs
  dpkg-dev lintian appstream help2man librsvg2-bin man-db bash-completion
  python3 clang  # the whole-process benchmark; the fuzz targets (libFuzzer)
  python3-markdown  # the help page, made from doc/manual.ja.md at build time
  imagemagick  # doc/make_screenshots.sh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Some machines have a Node.js package that brings npm itself; Debian's own
# nodejs needs the npm package beside it.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' packages (playwright-core, axe-core, extwee): installed again from the lock file
# whenever one of the packages it names is missing.
missing_npm=$(cd tests/browser && node -e '
  const fs = require("fs");
  const pkg = require("./package.json");
  const deps = Object.keys({ ...pkg.dependencies, ...pkg.devDependencies });
  console.log(deps.filter((d) => !fs.existsSync("node_modules/" + d + "/package.json")).join(" "));')
if [ -n "$missing_npm" ]; then
  (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
fi
