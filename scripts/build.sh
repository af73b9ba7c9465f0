#!/usr/bin/env bash
# Configures (once) and builds Kavrel into build/: everything, or only the targets named
# (scripts/build.sh kavrel kavrelctl).
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache turns a rebuild (or a fresh clone of the same tree on this machine) into minutes. Paths are
# hashed relative to the checkout (set in the launcher, so a plain `cmake --build build` keeps it) and
# another clone or worktree hits the same cache entries.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  cc="env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$cc" -DCMAKE_CXX_COMPILER_LAUNCHER="$cc")
fi
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
if (($#)); then
  cmake --build build --target "$@"
else
  cmake --build build
fi
