#!/usr/bin/env bash
# Installs what is missing, builds and starts Kavrel. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/bin/kavrel "$@"
