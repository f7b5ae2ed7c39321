#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed game from there, as a player who installed it
# would: from another folder, with no CARLOT_ASSETS and nothing beside the executable but what the install put there.
#   scripts/install-check.sh [BUILD_DIR]     BUILD_DIR defaults to build-release
# The installed game must find its data in PREFIX/share/carlot and nowhere else: its executable names no path of the
# source tree, and with that folder moved aside it refuses to start, naming the places it tried. Then it plays 600
# headless frames of the play scene and a two-minute autoplay, and its --version and --help work; the desktop entry
# and the AppStream metadata validate, their executable and icon are installed, and the manual page renders.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build-release}" && pwd)"
export CARLOT_LOOPBACK_ONLY=1
unset CARLOT_ASSETS

work="$(mktemp -d "${TMPDIR:-/tmp}/carlot-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
game="$prefix/bin/carlot"
cd "$work"

fail() {
  echo "install check: $*" >&2
  exit 1
}

echo "-- the installed files"
for file in bin/carlot share/carlot/city.json share/applications/carlot.desktop \
  share/metainfo/io.github.carlot.Carlot.metainfo.xml share/man/man6/carlot.6 share/doc/carlot/LICENSE \
  share/doc/carlot/README.md share/icons/hicolor/scalable/apps/carlot.svg; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ ! -e "$prefix/bin/carlot-assets.txt" ] || fail "the build tree's note was installed beside the game"
if grep -q -F "$here/assets" "$game"; then fail "the installed game names the source tree's data ($here/assets)"; fi
stray="$(cd "$prefix" && find . \( -iname '*test*' -o -iname '*bench*' -o -iname '*fuzz*' \) -print)"
[ -z "$stray" ] || fail "test or bench files are installed: $stray"

echo "-- the data is found in the prefix, and only there"
mv "$prefix/share/carlot" "$prefix/share/carlot.aside"
set +e
"$game" --headless --frames 1 --data-dir "$work/none" >"$work/none.txt" 2>&1
status=$?
set -e
mv "$prefix/share/carlot.aside" "$prefix/share/carlot"
[ "$status" -eq 2 ] || fail "without its data the game exited $status, not 2: $(cat "$work/none.txt")"
grep -q -F "$prefix/share/carlot" "$work/none.txt" || fail "the error names no installed folder: $(cat "$work/none.txt")"
cat "$work/none.txt"

echo "-- --version and --help"
version="$(sed -n 's/^project(carlot VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "$("$game" --version)" = "carlot $version" ] || fail "--version says \"$("$game" --version)\", not carlot $version"
"$game" --help | grep -q -- '--assets DIR' || fail "--help does not show --assets"

echo "-- 600 headless frames of the play scene"
"$game" --headless --scene GamePlay --frames 600 --data-dir "$work/play" >"$work/play.txt" 2>&1 ||
  { tail -n 40 "$work/play.txt"; fail "the play scene did not run"; }
if grep -E '^\[error\]' "$work/play.txt"; then fail "the play scene logged errors"; fi

echo "-- a two-minute autoplay"
"$game" --autoplay 2 --data-dir "$work/autoplay" >"$work/autoplay.txt" 2>"$work/autoplay.err" ||
  { tail -n 40 "$work/autoplay.txt" "$work/autoplay.err"; fail "the autoplay failed"; }
tail -n 3 "$work/autoplay.txt"

echo "-- the desktop entry, the metadata and the manual page"
desktop-file-validate "$prefix/share/applications/carlot.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.carlot.Carlot.metainfo.xml"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/carlot.desktop")"
[ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry's Exec=$exec_name is not in $prefix/bin"
icon="$(sed -n 's/^Icon=//p' "$prefix/share/applications/carlot.desktop")"
[ -e "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's Icon=$icon is not installed"
warnings="$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/carlot.6" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
MANWIDTH=80 man -l "$prefix/share/man/man6/carlot.6" | grep -q -- '--assets DIR' || fail "the manual page does not render"
echo "install check: passed"
