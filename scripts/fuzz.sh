#!/usr/bin/env bash
# Builds the link fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs it for a bounded
# time, 60 seconds unless told: scripts/fuzz.sh [seconds]. New inputs go to a working corpus in the
# build folder; the seeds in fuzz/corpus/links stay as they are. A broken property or a crash leaves
# the input in the build folder and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${KAVREL_FUZZ_BUILD:-build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  ./scripts/install-deps.sh --test
fi
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"

mkdir -p "$build/corpus" "$build/artifacts"
# Qt's shared libraries are not instrumented; their one-time allocations are not leaks of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz_links" "$build/corpus" fuzz/corpus/links \
  -dict=fuzz/links.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1
