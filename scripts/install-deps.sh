#!/usr/bin/env bash
# Installs the Debian packages Kavrel needs to build, run and (with --test) be tested.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-webchannel-dev qt6-shadertools-dev
  qt6-5compat-dev qcoro-qt6-dev libhttp-parser-dev libavahi-client-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev file)
run_pkgs=(qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qt5compat-graphicaleffects qml6-module-qtwebengine qml6-module-qtwebchannel
  qml6-module-qtquick-shapes qml6-module-qtqml-models qml6-module-qt-labs-platform
  fonts-inter fonts-material-design-icons-iconfont qt6-translations-l10n)
# dpkg-dev and file: the Debian package (scripts/package.sh; CPack tells programs by `file`). Test-only below: the validators and
# the MIME database the installed layout is checked with (tests/install), and xdg-open.
# The end-to-end journeys (tests/e2e) drive the window through its accessibility tree under Xvfb.
test_pkgs=(xvfb xauth qml6-module-qttest dbus avahi-daemon avahi-utils iproute2 curl python3 clang
  at-spi2-core python3-pyatspi xdotool xclip imagemagick
  desktop-file-utils appstream shared-mime-info xdg-utils)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
# Node's own distribution bundles npm and conflicts with Debian's npm package.
if ! command -v npm >/dev/null 2>&1; then want+=(nodejs npm); fi
if [[ "${1:-}" == "--test" ]]; then want+=("${test_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=()
  if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The iOS-style icon font comes from npm, into the build folder (never globally).
"$(dirname "$0")/install-icons.sh" build/deps
