#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the committed tree, out of the source folder, checks it with lintian
# (no error, no warning) and compares its contents with the build's install rules: every file `cmake --install`
# put in place is in the package, and the package holds nothing else but what Debian adds itself (the copyright,
# the changelog, the lintian overrides; manual pages and long documents compressed).
#   scripts/package-check.sh [OUT_DIR]     the .deb is left in OUT_DIR (default: a temporary folder, removed)
# The package build compiles the game once more (Release, no tests), through ccache when it is installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A folder of the same name every time: Debian's build flags name it (-ffile-prefix-map), so another name would
# miss every object ccache holds.
work="${TMPDIR:-/tmp}/carlot-package-$(id -u)"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
out="${1:-$work}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "-- building the package from the committed tree"
git -C "$here" archive --format=tar --prefix=carlot/ HEAD | tar -x -C "$work"
jobs="$(nproc)"
export DEB_BUILD_OPTIONS="parallel=$jobs"
if command -v ccache >/dev/null; then
  # CMake takes its compiler launcher from the environment; the cache is shared whatever the temporary folder.
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$work/carlot" CCACHE_NOHASHDIR=1
fi
(cd "$work/carlot" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage failed"; }
debs=("$work"/carlot_*.deb)
[ -e "${debs[0]}" ] || fail "no carlot_*.deb was made"
deb="${debs[0]}"
[ "$out" = "$work" ] || cp "$deb" "$out/"
echo "made $(basename "$deb")"
version="$(sed -n 's/^project(carlot VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not the project's $version (debian/changelog)"

echo "-- lintian"
lintian --fail-on error,warning --info "$deb" | tee "$work/lintian.txt"
if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian reports errors or warnings"; fi

echo "-- the package's contents against the install rules"
manifest="$(find "$work/carlot" -maxdepth 2 -name install_manifest.txt | head -n 1)"
[ -n "$manifest" ] || fail "the package build left no install_manifest.txt"
# What the install rules put in place, as paths in the package; debian/rules drops the LICENSE (it is in copyright).
# The manifest names them where they go on the player's machine (/usr/...), without the staging folder.
sed -e "s|^$work/carlot/debian/carlot/|/|" -e 's|^/|./|' "$manifest" | grep -v '^\./usr/share/doc/carlot/LICENSE$' |
  sort >"$work/rules.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed -e 's/\.gz$//' | sort >"$work/package.txt"
debian_own='^\./usr/share/doc/carlot/(copyright|changelog)$|^\./usr/share/lintian/overrides/carlot$'
missing="$(comm -23 "$work/rules.txt" "$work/package.txt")"
extra="$(comm -13 "$work/rules.txt" "$work/package.txt" | grep -v -E "$debian_own" || true)"
[ -z "$missing" ] || fail "installed by the rules but not in the package: $missing"
[ -z "$extra" ] || fail "in the package but not installed by the rules: $extra"
grep -q '^\./usr/games/carlot$' "$work/package.txt" || fail "the package has no /usr/games/carlot"
grep -q '^\./usr/share/carlot/city.json$' "$work/package.txt" || fail "the package has no data in /usr/share/carlot"
echo "$(wc -l <"$work/package.txt") files, each from the install rules or Debian's own"
echo "package check: passed"
