#!/usr/bin/env bash
# Installs what is missing (with the test tools), builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
./scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 600 -j2
# The fuzzers (links, nearby requests, library files and backups), each for a bounded time on its
# seed corpus.
./scripts/fuzz.sh "${KAVREL_FUZZ_SECONDS:-60}"
