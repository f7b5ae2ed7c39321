#!/usr/bin/env bash
# Renders the test city in a virtual X display with Mesa's software renderer, checks that the picture shows a
# world (real pixel variation, the sky and at least one object), then renders every place and work bay of the play
# scene (scripts/location-pictures.sh) and checks that each picture shows its place, and prints the frame-time
# figures.
#   scripts/screenshot-check.sh [BUILD_DIR]      (default: build, or $CARLOT_BUILD_DIR)
# Needs xvfb-run (Debian's xvfb and xauth) and Mesa's libgl1-mesa-dri. Exits non-zero when the check fails.
set -euo pipefail
# The game's ad layer checks the internet at start: this script lets it reach the loopback only.
export CARLOT_LOOPBACK_ONLY=1

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${CARLOT_BUILD_DIR:-$here/build}}"
game="$build/carlot"
check="$build/carlot_screenshot_check"
for tool in "$game" "$check"; do
  [ -x "$tool" ] || { echo "screenshot check: $tool is missing; build the project first" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "screenshot check: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
data="$out/data"  # a fresh player folder: the run must not depend on, or touch, anyone's saved game
screen=(xvfb-run -a -s "-screen 0 1280x720x24")
export LIBGL_ALWAYS_SOFTWARE=1

echo "screenshot check: rendering the test city"
"${screen[@]}" "$game" --data-dir "$data" --screenshot "$out/x.png" --frames 120 --scene TestCity
"$check" "$out/x.png"

echo "screenshot check: rendering every place and work bay of the play scene"
failed=0
# Taken first, so that a picture the game could not draw fails the check rather than leaving it one short.
pictures="$("$here/scripts/location-pictures.sh" "$out/places" "$build")"
count=0
for picture in $pictures; do
  "$check" --place "$picture" || failed=1
  count=$((count + 1))
done
[ "$count" = 9 ] || { echo "screenshot check: $count pictures of places and bays, not 9" >&2; failed=1; }
[ "$failed" = 0 ] || { echo "screenshot check: a place's picture does not show it" >&2; exit 1; }

echo "screenshot check: frame times of the test city (software renderer)"
"${screen[@]}" "$game" --data-dir "$data" --frame-stats 300 --scene TestCity
