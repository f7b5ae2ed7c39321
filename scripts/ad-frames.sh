#!/usr/bin/env bash
# The frame times around full-screen ads in the play scene, as the game draws them in its window: the house ads
# come by themselves ("AdsShowcase") and --frame-stats --frame-phases prints each frame just before, during and after
# every show and hide, phase by phase, then the medians and the worst against the frames between ads. From a fresh
# player folder with ads accepted, Mesa's software renderer, 1280x720; nothing but the loopback is reached.
#
#   scripts/ad-frames.sh [-n SHOWS] [-i SECONDS] [-q off|low|high] [-m 1|2|4] [BUILD_DIR]
#
#   -n  ads to show (default 5)        -i  seconds between two ads (default 3)
#   -q  shadows (default low)          -m  samples a pixel for smooth edges (default 1)
#   BUILD_DIR defaults to build, or $CARLOT_BUILD_DIR.
# Draws on $DISPLAY when it is set (e.g. Xvfb :34 -screen 0 1280x720x24), else in xvfb-run. Prints the load
# average first: on a busy machine compare runs back to back.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shows=5 interval=3 shadows=low samples=1
while getopts "n:i:q:m:" option; do
  case "$option" in
    n) shows="$OPTARG" ;;
    i) interval="$OPTARG" ;;
    q) shadows="$OPTARG" ;;
    m) samples="$OPTARG" ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="${1:-${CARLOT_BUILD_DIR:-$here/build}}"
game="$build/carlot"
case "$shows" in '' | *[!0-9]* | 0) echo "ad frames: -n takes a whole number of ads, 1 or more, not \"$shows\"" >&2; exit 2 ;; esac
case "$interval" in '' | *[!0-9]* | 0) echo "ad frames: -i takes whole seconds, 1 or more, not \"$interval\"" >&2; exit 2 ;; esac
case "$shadows" in off) shadow_level=0 ;; low) shadow_level=1 ;; high) shadow_level=2 ;;
  *) echo "ad frames: -q takes off, low or high, not \"$shadows\"" >&2; exit 2 ;;
esac
case "$samples" in 1|2|4) ;; *) echo "ad frames: -m takes 1, 2 or 4, not \"$samples\"" >&2; exit 2 ;; esac
[ -x "$game" ] || { echo "ad frames: $game is missing; build the project first" >&2; exit 2; }

data="$(mktemp -d)"  # a player folder of its own: nobody's saved game is read or touched
server=""
trap '[ -z "$server" ] || kill "$server"; rm -rf "$data"' EXIT
# The ads need the connection check to pass, and the run reaches only the loopback: an empty page is served there,
# and --connectivity-check names it (its answer is what counts the network as there).
mkdir "$data/page"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$data/page" "$port" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do  # the check runs at the scene's start: the page must be up by then
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
printf 'pref setint desktop.shadows %s\npref setint desktop.multisampling %s\npref settext AdsConsent accepted\npref setfloat AdsShowcase %s\nquit\n' \
  "$shadow_level" "$samples" "$interval" |
  "$game" --headless --console --data-dir "$data" >/dev/null
# Frames of 1/60 s: a few seconds to settle, then per ad the wait, its 5 s before the close control and a little after.
frames=$(( 60 * (5 + shows * (interval + 7)) ))
echo "load average:$(uptime | sed 's/.*load average[s]*://')"
args=(--scene GamePlay --data-dir "$data" --frame-stats "$frames" --frame-phases
      --connectivity-check "http://127.0.0.1:$port/")
export LIBGL_ALWAYS_SOFTWARE=1 CARLOT_LOOPBACK_ONLY=1
if [ -n "${DISPLAY:-}" ]; then
  "$game" "${args[@]}"
else
  command -v xvfb-run >/dev/null || { echo "ad frames: no DISPLAY and no xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" "${args[@]}"
fi
