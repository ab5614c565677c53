#!/usr/bin/env bash
# Remakes every picture in docs/ from the current build, as a user sees the program: the
# test build on a private Xvfb with openbox, driven with xdotool, cut out with ImageMagick.
#   scripts/docs_pictures.sh [build folder, default build-test]
# Look at each picture before committing them.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$src/build-test}")
docs=$src/docs

bash "$src/scripts/deps.sh" x11-xserver-utils
source "$src/scripts/env.sh"
source "$src/scripts/xsession.sh"
xsession_build "$build" RelWithDebInfo quovask-test
xsession_init qvdocs
xsession_up 1024x768 openbox
xsetroot -solid '#3a6ea5'  # a plain desktop behind the windows
xdotool mousemove 1 1

wait_for() {  # wait_for NAME: the id of the program's viewable window of that name
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || { echo "docs_pictures: no window $1" >&2; exit 1; }
  echo "$id"
}
gone() {  # gone NAME: waits until no such window is viewable
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  echo "docs_pictures: the window $1 does not close" >&2
  exit 1
}
settle() { sleep 0.4; }  # the window manager's frame and the first paint
shot() {  # shot FILE X Y W H
  import -window root -crop "$4x$5+$2+$3" +repage "$docs/$1"
  echo "wrote docs/$1"
}
shot_framed() {  # shot_framed FILE WINDOW: the window in its frame, with a margin of desktop
  local l r t b x y w h
  IFS=', ' read -r l r t b < <(xprop -id "$2" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r x y w h < <(xwininfo -id "$2" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}')
  shot "$1" $((x - l - 8)) $((y - t - 8)) $((w + l + r + 16)) $((h + t + b + 16))
}
start() {  # start DRAWS: the test build from a fresh folder, with the pointer at (400, 400)
  local dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$build/quovask-test" "$dir/"
  cp "$src/assets/starter/qv01.ini" "$src/assets/starter/qv_s01.txt" "$dir/"
  mkdir -m 700 "$dir/xdg"
  xdotool mousemove 400 400
  (cd "$dir" && XDG_RUNTIME_DIR="$dir/xdg" QV_TEST_DRAWS="$1" QV_TEST_SEED=1 exec ./quovask-test) >"$dir/log" 2>&1 &
  program=$!
  pids+=("$program")
  wait_for QUOVASK >/dev/null
  settle
}
stop() { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }

# The balloon: Wander, then ActSpeak with the date remark.
start 0.9,0.0,0.0
wait_for Form2 >/dev/null
settle
shot balloon.png 301 266 282 178
stop

# The menu with its submenu open: Wander, then ActAnim4, standing still.
start 0.9,0.1
xdotool mousemove 416 416 click 3
sleep 0.3
xdotool key s
settle
shot menu.png 390 390 330 150
xdotool key Escape Escape
settle

# The speech input dialog with a line typed in.
xdotool mousemove 416 416 click 3
sleep 0.3
xdotool key i
dlg=$(wait_for "セリフ入力フォーム")
settle
xdotool type --delay 30 "Hello"
settle
shot_framed speech-input.png "$dlg"
xdotool windowactivate --sync "$dlg" key alt+F4
gone "セリフ入力フォーム"

# The version dialog.
xdotool mousemove 416 416 click 3
sleep 0.3
xdotool key v
dlg=$(wait_for "バージョン情報")
settle
shot_framed version.png "$dlg"
xdotool key Return
gone "バージョン情報"
stop

# Every frame slot.
bash "$src/tools/contact_sheet.sh"
