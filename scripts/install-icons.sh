#!/usr/bin/env bash
# Installs the iOS-style icon font (npm package framework7-icons) into a folder of the build:
#   scripts/install-icons.sh [DEST]      (DEST defaults to build/deps)
# The font ends up at DEST/node_modules/framework7-icons/fonts/Framework7Icons-Regular.ttf, where
# CMake picks it up and compiles it into the program. Idempotent: does nothing when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-build/deps}
version=5.0.5
font="$dest/node_modules/framework7-icons/fonts/Framework7Icons-Regular.ttf"
if [[ -f "$font" ]] && grep -q "\"version\": \"$version\"" "$dest/node_modules/framework7-icons/package.json" 2>/dev/null; then
  exit 0
fi
mkdir -p "$dest"
npm install --prefix "$dest" --no-save --no-audit --no-fund --loglevel=error "framework7-icons@$version" >/dev/null
test -f "$font"
