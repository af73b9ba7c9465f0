#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the installed program on its own: the files the
# desktop reads are there and valid, and both programs run from / with an empty home, far from the
# source and build folders.
#   installed_layout.sh BUILD_DIR SOURCE_DIR [--deb]
# With --deb the Debian package is built too, unpacked into a scratch root with dpkg-deb -x, and the
# same programs are run from there. Exit code 77: a tool this needs is missing (the test is skipped).
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
deb=${3:-}
id=app.kavrel.Kavrel

for tool in desktop-file-validate appstreamcli update-mime-database; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-deps.sh --test installs it)"
    exit 77
  fi
done
if [[ "$deb" == --deb ]] && ! command -v dpkg-shlibdeps >/dev/null; then
  echo "SKIP: dpkg-shlibdeps is missing (dpkg-dev)"
  exit 77
fi

work=$(mktemp -d)
kavrel_pid=
cleanup() {
  if [[ -n "$kavrel_pid" ]]; then kill "$kavrel_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ "$deb" == --deb ]]; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) || fail "cpack"
  package=$(ls "$work"/out/kavrel_*_amd64.deb)
  echo "package: $(basename "$package"), $(du -h "$package" | cut -f1)"
  dpkg-deb -f "$package" Depends
  # Nothing runs on install or removal: removing the package cannot reach a user's library.
  dpkg-deb -e "$package" "$work/control"
  for script in preinst postinst prerm postrm; do
    [[ ! -e "$work/control/$script" ]] || fail "the package has a $script script"
  done
  dpkg-deb -x "$package" "$work/root"
  prefix=$work/root/usr
else
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
fi
share=$prefix/share

# The files the desktop reads.
expected=(bin/kavrel bin/kavrelctl "share/applications/$id.desktop" "share/mime/packages/$id.xml"
  "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg")
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [[ -s "$prefix/$file" ]] || fail "$file is not installed"
done
for size in 16 48 512; do
  file "$share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" \
    || fail "the ${size}px icon is not ${size}×${size}"
done

# The launcher entry. Debian 12's validator predates SingleMainWindow (desktop entry 1.5) and calls
# it an unknown key; that one complaint is let through, any other fails.
out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) || true
rest=$(grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending' <<<"$out" | grep -v ': hint: ' || true)
[[ -z "$rest" ]] || fail "desktop-file-validate: $rest"
grep -qx 'Exec=kavrel %U' "$share/applications/$id.desktop" || fail "Exec is not 'kavrel %U'"
grep -qx 'MimeType=application/x-kavrel-backup;x-scheme-handler/kavrel;' "$share/applications/$id.desktop" \
  || fail "the entry claims other types than its own"

appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# The file type: a backup is known by its name, and by its first bytes without one.
cp -r "$share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -qx 'application/x-kavrel-backup:\*\.kavrel' <(cut -d: -f2- "$work/mime/globs2") \
  || fail "*.kavrel is not in the MIME database"
grep -q 'application/x-kavrel-backup' "$work/mime/magic" || fail "no magic rule for the backup"

# Both programs from / with an empty home and nothing of this checkout on any path.
home=$work/home
mkdir -p "$home"
run() {
  (cd / && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
}
version=$(run "$prefix/bin/kavrel" --version)
[[ "$version" =~ ^Kavrel\ [0-9]+\.[0-9]+\.[0-9]+\ \(build\ [0-9]+\)$ ]] || fail "kavrel --version said '$version'"
run "$prefix/bin/kavrel" --help | grep -q '^Usage: kavrel' || fail "kavrel --help"
run "$prefix/bin/kavrelctl" --version | grep -q "^kavrelctl ${version#Kavrel }$" || fail "kavrelctl --version"
cp "$source/tests/fixtures/screenshots/kavrel-library.json" "$work/library.json"
run "$prefix/bin/kavrelctl" check --library "$work/library.json" >"$work/check.txt" \
  || fail "kavrelctl check: $(cat "$work/check.txt")"

# The window: up for a few seconds with no complaint (a missing QML module or font would show here),
# then ended the way the desktop ends it.
(cd / && exec env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  QT_QUICK_BACKEND=software "$prefix/bin/kavrel" >"$work/kavrel.log" 2>&1) &
kavrel_pid=$!
sleep 5
kill -0 "$kavrel_pid" 2>/dev/null || fail "kavrel ended early: $(cat "$work/kavrel.log")"
kill -TERM "$kavrel_pid"
status=0
wait "$kavrel_pid" || status=$?
kavrel_pid=
[[ $status -eq 0 ]] || fail "kavrel ended with $status on SIGTERM: $(cat "$work/kavrel.log")"
if grep -E 'qrc:|\.qml:|QQmlApplicationEngine|module .* is not installed|Cannot load' "$work/kavrel.log"; then
  fail "the installed window complained"
fi
echo "the installed window said:"; cat "$work/kavrel.log"
echo "ok: $prefix"
