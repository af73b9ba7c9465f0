#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a bounded
# time, 60 seconds unless told: scripts/fuzz.sh [seconds]. The link fuzzer feeds text to link
# extraction; the nearby fuzzer feeds request bytes to the nearby server; the library fuzzer feeds
# bytes to the library file's reader and to the backup import (backups, bookmark files and texts
# with links); the player fuzzer feeds the embedded player's relayed messages to its controller; the
# positions fuzzer feeds bytes to the reader of the playback positions file; the
# metadata fuzzer feeds web answers to the metadata readers (JSON answers, watch pages, any page).
# New inputs go to a working corpus per fuzzer in the build folder; the seeds in fuzz/corpus (and,
# for the metadata fuzzer, the tests' own recorded web answers) stay as they are, and the deeply
# nested seeds, too large to keep in the repository, are made afresh in the build folder. A broken
# property or a crash leaves the input in the build folder's artifacts and fails the script, after
# every fuzzer ran.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${KAVREL_FUZZ_BUILD:-build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  ./scripts/install-deps.sh --test
fi
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DKAVREL_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"

mkdir -p "$build/corpus" "$build/corpus-nearby" "$build/corpus-library" "$build/artifacts"
rm -rf "$build/deep-nearby" "$build/deep-library"
mkdir -p "$build/deep-nearby" "$build/deep-library"

# `count` copies of a text, without a line break.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
repeat_text() { awk -v text="$1" -v count="$2" 'BEGIN { for (i = 0; i < count; i++) printf "%s", text }'; }
# A nearby input: the 16-byte header (answers accepted, one connection, one piece) and a POST.
request() {
  local path="$1" body="$2"
  head -c 16 /dev/zero
  printf 'POST %s HTTP/1.1\r\nContent-Length: %s\r\n\r\n' "$path" "$(wc -c <"$body")"
  cat "$body"
}
# Nesting that a reader descending once per level would not survive: two million open brackets,
# and a transfer document whose one record nests a million levels.
repeat '[' 2000000 >"$build/deep-library/open-brackets"
{ printf '{"app":"Kavrel","videos":[{"url":"https://vimeo.com/1","title":'; repeat '[' 1000000
  repeat ']' 1000000; printf '}]}'; } >"$build/deep-library/deep-record.json"
# Bookmark files nesting as deep as max_len leaves room for: lists alone, and a folder in each.
{ printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'; repeat_text '<DL><p>' 290000
  printf '<DT><A HREF="https://vimeo.com/1">deep</A>'; } >"$build/deep-library/deep-lists.html"
{ printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'; repeat_text '<DT><H3>f</H3><DL><p>' 70000
  printf '<DT><A HREF="https://vimeo.com/1">deep</A>'; repeat_text '</DL><p>' 70000; } \
  >"$build/deep-library/deep-folders.html"
request /kavrel/v2/offer "$build/deep-library/open-brackets" >"$build/deep-nearby/offer-open-brackets"
request /kavrel/v1/send "$build/deep-library/deep-record.json" >"$build/deep-nearby/send-deep-record"
# Room for those seeds: libFuzzer cuts longer inputs down to max_len.
deep_len=2100000

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp}"
failed=0

# Qt's shared libraries are not instrumented; their one-time allocations are not leaks of ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$build/fuzz_links" "$build/corpus" fuzz/corpus/links \
  -dict=fuzz/links.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 || failed=1

# Every connection, server and buffer of a run is released by its end, so leaks are looked for here.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_nearby" "$build/corpus-nearby" fuzz/corpus/nearby \
  "$build/deep-nearby" -dict=fuzz/nearby.dict -max_total_time="$seconds" -max_len="$deep_len" -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/nearby-" -print_final_stats=1 || failed=1

# Every library of a run is released by its end too.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_library" "$build/corpus-library" fuzz/corpus/library \
  "$build/deep-library" -dict=fuzz/library.dict -max_total_time="$seconds" -max_len="$deep_len" -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/library-" -print_final_stats=1 || failed=1

# A player lives and dies with each input.
mkdir -p "$build/corpus-player"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_player" "$build/corpus-player" fuzz/corpus/player \
  -dict=fuzz/player.dict -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/player-" -print_final_stats=1 || failed=1

# The positions file is small by design: a little over its size limit is room enough.
mkdir -p "$build/corpus-positions"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_positions" "$build/corpus-positions" fuzz/corpus/positions \
  -dict=fuzz/positions.dict -max_total_time="$seconds" -max_len=300000 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/positions-" -print_final_stats=1 || failed=1

# Answers as large as the fetcher reads: a JSON answer of exactly its limit and one byte over, a
# page past the point where it is cut, and a watch page of the page limit.
rm -rf "$build/large-metadata"
mkdir -p "$build/large-metadata" "$build/corpus-metadata"
json_limit=$((1 << 20))
page_limit=$((8 << 20))
{ printf '{"title":"T","author_name":"A","description":"'; repeat a $((json_limit - 48)); printf '"}'; } \
  >"$build/large-metadata/json-at-limit.json"
{ cat "$build/large-metadata/json-at-limit.json"; printf ' '; } >"$build/large-metadata/json-over-limit.json"
{ printf '<html><head><title>T</title>'; repeat ' ' 600000
  printf '<meta property="og:description" content="past the cut"></head></html>'; } \
  >"$build/large-metadata/page-past-cut.html"
{ printf '<html><script>var d={"lengthSeconds":"61","shortDescription":"'; repeat 'x' $((page_limit - 200))
  printf '","ownerChannelName":"O","publishDate":"2024-01-01"};</script></html>'; } \
  >"$build/large-metadata/watch-page-at-limit.html"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$build/fuzz_metadata" "$build/corpus-metadata" tests/fixtures/metadata \
  "$build/large-metadata" -max_total_time="$seconds" -max_len=$((page_limit + 4096)) -timeout=20 \
  -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/metadata-" -print_final_stats=1 || failed=1

exit "$failed"
