#!/usr/bin/env bash
# Builds the Debian package: build/package/kavrel_<version>_amd64.deb, installing under /usr.
# Its Depends come from dpkg-shlibdeps plus the QML modules and web engine the window loads at run
# time. Usage: scripts/package.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/package}
./scripts/install-deps.sh
./scripts/build.sh kavrel kavrelctl
mkdir -p "$out"
out=$(realpath "$out")
(cd build && cpack --config CPackConfig.cmake -B "$out")
rm -rf "$out/_CPack_Packages"
ls "$out"/kavrel_*_amd64.deb
