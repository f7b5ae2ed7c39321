#!/bin/sh
# Renders the game's icon as PNGs for the desktop's icon theme, one per size the menus ask for:
#   dist/make-icons.sh SVG OUTDIR
# writes OUTDIR/<size>x<size>/apps/carlot.png for 16 to 512 px, with the first converter found: rsvg-convert,
# inkscape or ImageMagick's convert. Without any it says so and exits 0: the scalable icon serves on its own.
set -eu

if [ "$#" -ne 2 ]; then
  echo "usage: $0 SVG OUTDIR" >&2
  exit 2
fi
svg=$1
out=$2
if [ ! -r "$svg" ]; then
  echo "$0: cannot read the icon \"$svg\"" >&2
  exit 2
fi
sizes="16 22 24 32 48 64 128 256 512"

if command -v rsvg-convert >/dev/null 2>&1; then
  render() { rsvg-convert -w "$1" -h "$1" -o "$2" "$svg"; }
elif command -v inkscape >/dev/null 2>&1; then
  render() { inkscape -w "$1" -h "$1" -o "$2" "$svg" >/dev/null 2>&1; }
elif command -v convert >/dev/null 2>&1; then
  # A high density first, so the picture is drawn at (at least) the size asked and not blown up from 96 dpi.
  render() { convert -background none -density 384 "$svg" -resize "$1x$1" "png32:$2"; }
else
  echo "$0: no SVG converter (rsvg-convert, inkscape or convert) installed: no PNG icons made," \
    "the scalable one is used alone" >&2
  exit 0
fi

for size in $sizes; do
  dir="$out/${size}x${size}/apps"
  mkdir -p "$dir"
  render "$size" "$dir/carlot.png"
done
echo "icons made in $out: $sizes px"
