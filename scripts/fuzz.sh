#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a bounded
# time, 60 seconds unless told: scripts/fuzz.sh [seconds]. The link fuzzer feeds text to link
# extraction; the nearby fuzzer feeds request bytes to the nearby server. New inputs go to a working
# corpus per fuzzer in the build folder; the seeds in fuzz/corpus stay as they are. A broken
# property or a crash leaves the input in the build folder's artifacts and fails the script, after
# both fuzzers ran.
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

mkdir -p "$build/corpus" "$build/corpus-nearby" "$build/artifacts"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp}"
failed=0

# Qt's shared libraries are not instrumented; their one-time allocations are not leaks of ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$build/fuzz_links" "$build/corpus" fuzz/corpus/links \
  -dict=fuzz/links.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 || failed=1

# Every connection, server and buffer of a run is released by its end, so leaks are looked for here.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_nearby" "$build/corpus-nearby" fuzz/corpus/nearby \
  -dict=fuzz/nearby.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/nearby-" -print_final_stats=1 || failed=1

exit "$failed"
