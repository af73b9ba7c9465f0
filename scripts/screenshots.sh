#!/usr/bin/env bash
# Renders the window at the wide and narrow sizes under Xvfb (so blur and effects draw as on a
# desktop) into build/screenshots/*.png, from the fixture library in tests/fixtures/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
out=build/screenshots
work=$(mktemp -d)
mkdir -p "$out"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

library=tests/fixtures/screenshots/kavrel-library.json
shot() { # name, size, settings lines…
  local name=$1 size=$2; shift 2
  printf '%s\n' "[General]" "$@" > "$work/$name.ini"
  cp "$library" "$work/$name.json"
  QT_QPA_PLATFORM=xcb DISPLAY=$display ./build/bin/kavrel-shot --library "$work/$name.json" \
    --settings "$work/$name.ini" --size "$size" --out "$out/$name.png"
  echo "$out/$name.png"
}

shot welcome-wide 1280x800 "onboarded=false"
shot welcome-narrow 420x860 "onboarded=false"
shot shell-wide-light 1280x800 "onboarded=true" "theme=light"
shot shell-wide-dark 1280x800 "onboarded=true" "theme=dark"
shot shell-narrow-light 420x860 "onboarded=true" "theme=light"
shot shell-narrow-dark 420x860 "onboarded=true" "theme=dark"
