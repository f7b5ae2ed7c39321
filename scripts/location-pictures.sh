#!/usr/bin/env bash
# Renders one picture of every place of the city and of every work bay, as the game draws them in its window, into a
# folder (for the README and for reviews): each place from where the bus leaves the player, each bay from in front.
# They go through the game's own --screenshot, in a virtual X display with Mesa's software renderer, from a fresh
# player folder (the intro counts as seen), at the picture quality asked for.
#
#   scripts/location-pictures.sh [-s SKY] [-q off|low|high] [-m 1|2|4] [-f FRAMES] [OUT_DIR] [BUILD_DIR]
#
#   -s  the sky (Morning, Noon, Dusk; default: the one the game starts with)
#   -q  shadows (default low)        -m  samples a pixel for smooth edges (default 1)
#   -f  frames played before each picture (default 90: the HUD has settled)
#   OUT_DIR defaults to pictures/ under the build folder; BUILD_DIR to build, or $CARLOT_BUILD_DIR.
# Prints each picture's file; exits non-zero when the game cannot draw one. Needs xvfb-run (Debian's xvfb and xauth)
# and Mesa's libgl1-mesa-dri.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sky="" shadows=low samples=1 frames=90
while getopts "s:q:m:f:" option; do
  case "$option" in
    s) sky="$OPTARG" ;;
    q) shadows="$OPTARG" ;;
    m) samples="$OPTARG" ;;
    f) frames="$OPTARG" ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="${2:-${CARLOT_BUILD_DIR:-$here/build}}"
out="${1:-$build/pictures}"
game="$build/carlot"
case "$shadows" in off) shadow_level=0 ;; low) shadow_level=1 ;; high) shadow_level=2 ;;
  *) echo "location pictures: -q takes off, low or high, not \"$shadows\"" >&2; exit 2 ;;
esac
case "$samples" in 1|2|4) ;; *) echo "location pictures: -m takes 1, 2 or 4, not \"$samples\"" >&2; exit 2 ;; esac
[ -x "$game" ] || { echo "location pictures: $game is missing; build the project first" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "location pictures: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }

spots="Office MarketPlace NeighbourHood Auction RaceCourse JunkYard CarWash RepairBay PaintPlatform"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1
for spot in $spots; do
  data="$work/$spot"  # a player folder of its own: nobody's saved game is read or touched
  # The question about ads is answered beforehand (no), so that its panel does not stand in front of the place.
  printf 'pref setint desktop.shadows %s\npref setint desktop.multisampling %s\npref settext AdsConsent declined\nquit\n' \
    "$shadow_level" "$samples" |
    "$game" --headless --console --data-dir "$data" >/dev/null
  args=(--data-dir "$data" --screenshot "$out/$spot.png" --frames "$frames" --screenshot-at "$spot")
  [ -z "$sky" ] || args+=(--screenshot-sky "$sky")
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" "${args[@]}" >/dev/null
  echo "$out/$spot.png"
done
