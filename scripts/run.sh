#!/usr/bin/env bash
# Installs what is missing, builds, and starts QOR Maker on the demo story.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/app/qor-maker examples/demo/demo.qor
