#!/usr/bin/env bash
# Sets up a Debian machine for Carlot, builds it, then plays or tests.
#   scripts/setup.sh play    install what is missing, build, start the game
#   scripts/setup.sh test    install what is missing, build, run every test
# Packages are installed with apt-get (through sudo when not root). Extra arguments after `play` go to the game.
set -euo pipefail

mode="${1:-play}"
shift || true
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CARLOT_BUILD_DIR:-$here/build}"

packages=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libbullet-dev libcurl4-openssl-dev ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libsdl2-dev libimgui-dev libgl-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  clang libclang-rt-14-dev llvm clang-format
)
# The checks of the installed game and of the Debian package: the desktop entry, the metadata, the manual page, the
# icons rendered from the SVG, and the package build with lintian.
if [ "$mode" = test ]; then
  packages+=(desktop-file-utils appstream lintian debhelper devscripts librsvg2-bin man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc)"
# The test build is the developer's: warnings stop it. A player's build only shows them.
werror=OFF
[ "$mode" = test ] && werror=ON
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARLOT_WERROR="$werror" ${CARLOT_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"

case "$mode" in
  play)
    exec "$build/carlot" "$@"
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: scripts/setup.sh play|test" >&2
    exit 2
    ;;
esac
