#!/usr/bin/env bash
# A new player's first business, played in the real window under Xvfb with keys only (xdotool), from a fresh data
# folder: wait through the logo and the splash, press Play in the main menu, skip the intro, take the bus to the
# junk yard, haggle for a cheap car and buy it, ride the bus to the office (the car is parked there), wait at it for
# a buyer and sell. Answers the consent question the main menu asks a new player. Prints the seconds from the start
# to each step and to the sale, leaves a screenshot of each step in the output folder, and fails unless a car was
# bought and then sold: owned after the purchase, gone at the end, and the cash up on what it was after buying.
#
#   scripts/new-player-first-sale.sh [build/carlot] [output folder]
#
# Needs Xvfb, xdotool, ImageMagick's import and sqlite3 (Debian: xvfb xdotool imagemagick sqlite3). The walks are
# timed for the city in assets/city.json at the walker's speed of 4 m/s.
set -euo pipefail
# The game's ad layer checks the internet at start: this script lets it reach the loopback only.
export CARLOT_LOOPBACK_ONLY=1
game=${1:-build/carlot}
out=${2:-/tmp/carlot-first-sale}
display=:${CARLOT_DISPLAY:-57}
data=$(mktemp -d)
mkdir -p "$out"

Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
"$game" --data-dir "$data" >"$out/game.log" 2>&1 &
game_pid=$!
cleanup() {
    kill "$game_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
sleep 3
started=$(date +%s.%N)

elapsed() { echo "$(date +%s.%N) - $started" | bc; }
shot() { import -window root "$out/$1.png"; printf '%6.1f s  %s\n' "$(elapsed)" "$1"; }
press() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep "${2:-0.4}"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }
type_text() { for ((i = 0; i < ${#1}; i++)); do press "${1:i:1}" 0.1; done; }

sleep 15.5           # the logo (9 s), then the splash (6 s)
shot consent
press y 1            # the consent question, asked in the main menu the first time: accept
shot main-menu
press p 6            # Play: the city, at the office, 5 s later
press k 1            # skip the intro
press Escape 0.5     # close the instructions
shot start
hold w 17.2          # 70 m down to the pavement, in front of the office's bus stop
hold d 3.5           # 14 m west along it, into the stop's zone (the shelter stands beside the cars' way in)
shot office-bus-stop
press 6 7            # the bus to the junk yard (a 5 s ride)
shot junk-yard
hold w 6.6           # 27 m to the seller of a car at 3200
shot at-the-seller
press t 1            # talk
press f 0.6          # make an offer: the field is empty and has the keyboard
type_text 2500
press Return 1       # offered: a deal above 3200 / 1.3
shot haggled
press b 1            # buy
press z 0.5          # drive it later
shot bought
hold s 7.5           # back to the junk yard's bus stop, up to its shelter's back wall
hold d 0.8           # a step past the shelter's side
hold s 1.0           # round it, onto the pavement in front
hold a 0.8           # and into the stop's zone
press 1 7            # the bus to the office: the car is parked in its slot
shot office
hold w 4.0           # 16 m down to the row of parking slots
hold a 0.7           # a step east, to the side of the car in the first slot, nearest the door
shot at-the-car
stored() { sqlite3 "$data/preferences.sqlite" "$1" 2>/dev/null || echo unreadable; }
cars() { stored "select count(*) from prefs where ival = 2 and key like 'Car%'"; }
cash() { stored "select cast(fval as integer) from prefs where key = 'PlayerBalance'"; }
owned=$(cars)
cash_after_buying=$(cash)
if [[ $owned != 1 ]]; then
    echo "no car was bought: $owned cars owned after the purchase" >&2
    exit 1
fi
try_sell() {         # talk to whoever stands here and take the offer
    press t 1
    press y 1
    [[ $(cars) == 0 ]]
}
# Buyers come to the car's left or right side (or stand in it, out of reach): look on the right, walk round the
# back to the left, and back again, until one has come and bought.
sold=no
for ((round = 0; round < 12; round++)); do
    if try_sell; then sold=yes; break; fi
    hold w 0.8; hold d 1.1; hold s 0.8
    if try_sell; then sold=yes; break; fi
    hold w 0.8; hold a 1.1; hold s 0.8
done
shot sold
echo "first sale: $sold after $(elapsed) s"
cash_at_end=$(cash)
echo "cash: $cash_after_buying after buying, $cash_at_end at the end; cars owned: $(cars)"
if [[ $sold != yes || $(cars) != 0 || ! $cash_at_end -gt $cash_after_buying ]]; then
    echo "no sale: the bought car was not sold for cash" >&2
    exit 1
fi
