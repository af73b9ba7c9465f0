#!/usr/bin/env bash
# Renders the window under Xvfb (so blur and effects draw as on a desktop) from the fixture library
# in tests/fixtures/screenshots, at the wide (1280x800) and narrow (420x860) sizes, light and dark,
# into build/screenshots/*.png. Thumbnails are painted into a private cache folder; nothing is
# fetched from the network. Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-build/screenshots}
if [[ "$build" == build ]]; then ./scripts/build.sh >/dev/null; fi
work=$(mktemp -d)
mkdir -p "$out"
# A display number nobody uses.
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

library=tests/fixtures/screenshots/kavrel-library.json
# Where a few of its videos were stopped: their cards show how far in, and they are the collection
# "Продолжить просмотр".
positions=tests/fixtures/screenshots/kavrel-positions.json
# Further kavrel-shot arguments for the shots that follow.
shot_args=()
shot() { # name, size, settings lines…
  local name=$1 size=$2; shift 2
  printf '%s\n' "[General]" "language=ru" "$@" > "$work/$name.ini"
  cp "$library" "$work/$name.json"
  cp "$positions" "$work/$name-positions.json"
  XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=xcb DISPLAY=$display "$build/bin/kavrel-shot" \
    --library "$work/$name.json" --settings "$work/$name.ini" --size "$size" --out "$out/$name.png" \
    --positions "$work/$name-positions.json" --paint-thumbnails --wait 2500 "${shot_args[@]}"
  echo "$out/$name.png"
}

shot welcome-wide-light 1280x800 "onboarded=false" "theme=light"
shot welcome-narrow-dark 420x860 "onboarded=false" "theme=dark"
shot shell-wide-light 1280x800 "onboarded=true" "theme=light"
shot shell-wide-dark 1280x800 "onboarded=true" "theme=dark"
shot shell-narrow-light 420x860 "onboarded=true" "theme=light"
shot shell-narrow-dark 420x860 "onboarded=true" "theme=dark"
shot shell-wide-list-light 1280x800 "onboarded=true" "theme=light" "library.view=list"
shot_args=(--open-settings top)
shot settings-wide-light 1280x800 "onboarded=true" "theme=light"
shot settings-narrow-dark 420x860 "onboarded=true" "theme=dark"
shot_args=(--open 0)
shot resume-detail-wide-light 1280x800 "onboarded=true" "theme=light"
shot resume-detail-narrow-dark 420x860 "onboarded=true" "theme=dark"
shot_args=(--collection smart:resume)
shot resume-collection-wide-dark 1280x800 "onboarded=true" "theme=dark"
shot resume-collection-narrow-light 420x860 "onboarded=true" "theme=light"
shot_args=(--folders)
shot folders-wide-light 1280x800 "onboarded=true" "theme=light"
shot folders-narrow-dark 420x860 "onboarded=true" "theme=dark"
shot_args=()
# The add sheet's list of several links (nothing is fetched: the rows show their links).
many='Из чата:\nhttps://youtu.be/dQw4w9WgXcQ\nhttps://vimeo.com/76979871 свет\nhttps://www.tiktok.com/@scout2015/video/6718335390845095173\nhttps://rutube.ru/video/c6cc4d620b1d4338901770a44b3e82f4/\nhttps://example.org/article'
shot_args=(--add "$many")
shot add-many-wide-light 1280x800 "onboarded=true" "theme=light"
shot add-many-narrow-dark 420x860 "onboarded=true" "theme=dark"
shot_args=()
