#!/usr/bin/env bash
# Builds docs/frames.png from assets/frames: all 68 frame slots, enlarged without smoothing,
# each labelled with its number; a slot filled at start by copying shows its source.
# usage: tools/contact_sheet.sh [zoom, default 4] [output, default docs/frames.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zoom=${1:-4}
out=${2:-$root/docs/frames.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
font=DejaVu-Sans
pt=$((zoom * 3 > 9 ? zoom * 3 : 9))

# The slots without a picture of their own and the slot each copies at start: FrameFills in
# character/frameset.h, which a test holds this table to.
source_of() {
  case $1 in
    3) echo 1 ;; 7) echo 5 ;; 11) echo 9 ;; 15) echo 13 ;; 19) echo 17 ;; 23) echo 21 ;;
    27) echo 25 ;; 31) echo 29 ;; 43) echo 1 ;; 52) echo 13 ;; 63) echo 32 ;; *) echo "$1" ;;
  esac
}

rows=()
row() {
  local title=$1 n src nn ss label i
  shift
  local args=()
  for n in "$@"; do
    src=$(source_of "$n")
    nn=$(printf %02d "$n")
    ss=$(printf %02d "$src")
    convert "$root/assets/frames/frame$ss.bmp" -sample "$((zoom * 100))%" "$tmp/f$nn.png"
    if [ "$src" = "$n" ]; then label=$nn; elif [ "$zoom" -lt 3 ]; then label="$nn=$ss"; else label="$nn = copy of $ss"; fi
    args+=(-label "$label" "$tmp/f$nn.png")
  done
  i=$((${#rows[@]} + 1))
  montage "${args[@]}" -tile "$#x1" -geometry +4+2 -background '#d8d8d8' -font "$font" \
    -pointsize "$pt" "$tmp/tiles$i.png"
  convert -background '#d8d8d8' -font "$font" -pointsize "$pt" "label:$title" -gravity west \
    -extent "$((zoom * 50 > 180 ? zoom * 50 : 180))x" "$tmp/title$i.png"
  convert -background '#d8d8d8' -gravity center "$tmp/title$i.png" "$tmp/tiles$i.png" +append \
    "$tmp/row$i.png"
  rows+=("$tmp/row$i.png")
}

row "walk down-left, down-right" 0 1 2 3 4 5 6 7
row "walk up-left, up-right" 8 9 10 11 12 13 14 15
row "walk left, right" 16 17 18 19 20 21 22 23
row "walk up, down" 24 25 26 27 28 29 30 31
row "standing" 32
row "animation 2: wave" 33 34 35
row "animation 3: look around" 36 37 38 39 40 41 42
row "animation 4: sit and doze" 43 44 45 46 47 48 49 50 51
row "animation 5: skipping rope" 52 53 54 55 56 57 58 59 60 61 62
row "animation 6: bow and hop" 63 64 65 66 67

mkdir -p "$(dirname "$out")"
convert -background '#d8d8d8' -gravity west "${rows[@]}" -append -bordercolor '#d8d8d8' -border 6 +repage -depth 8 \
  "$out"
echo "contact_sheet: wrote $out"
