#!/usr/bin/env bash
# What one 400 ms tick of the character costs outside its own code: the X requests it sends
# and the events and replies it receives per tick (xtrace between the test build and a
# private Xvfb), walking and standing, under openbox and without a window manager; then the
# instructions per tick of the whole process, all threads (callgrind, instrumented only
# after the start).
#
#   bench/tick_traffic.sh [--build DIR] [--seconds N] [--out FILE]
#
#   --build DIR  build folder (default <source>/build-perf, configured Release if missing)
#   --seconds N  measuring window of each scenario (default 20)
#   --out FILE   results file (default <build>/tick_traffic.txt)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build-perf
secs=20
out=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath -m "$2"); shift ;;
    --seconds) secs=$2; shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tick_traffic: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=${out:-$build/tick_traffic.txt}

bash "$src/scripts/deps.sh" xtrace valgrind
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quovask-test >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/qvtraffic.XXXXXX")
started=()
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill -KILL "${started[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Scripted draws of the test build: Wander, then a 46-tick walk of a pixel down and right
# a tick (18.4 s; each tick moves, changes the frame and the outline); or ActAnim4, 34 ticks
# standing with a new frame every second tick, then the same seed's own rolls.
declare -A draws=([walking]="0.9,0.5,0.99,0.99,0.99" [standing]="0.9,0.1")

display_up() {  # display_up WM: a fresh Xvfb (and openbox), DISPLAY set
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=:$(tr -d '\n' <"$work/display")
  export DISPLAY
  if [ "$1" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    started+=($!)
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  fi
  xdotool mousemove 300 200
}
display_down() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill -TERM "${started[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  started=()
  rm -f "$work/display"
}
folder() {  # folder: a fresh program folder in $dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$build/quovask-test" "$src/assets/starter/qv_s01.txt" "$src/assets/starter/qv01.ini" "$dir/"
  mkdir -m 700 "$dir/xdg"
}

: >"$work/traffic"
for wm in openbox none; do
  for scene in walking standing; do
    display_up "$wm"
    folder
    fake=:$((${DISPLAY#:} + 50))
    (cd "$dir" && exec env XDG_RUNTIME_DIR="$dir/xdg" QV_TEST_DRAWS="${draws[$scene]}" QV_TEST_SEED=1 \
      xtrace -n -d "$DISPLAY" -D "$fake" -o "$dir/trace" ./quovask-test) >/dev/null 2>&1 &
    started+=($!)
    sleep 3
    from=$(wc -l <"$dir/trace")
    sleep "$secs"
    to=$(wc -l <"$dir/trace")
    sed -n "$((from + 1)),${to}p" "$dir/trace" |
      awk -v wm="$wm" -v scene="$scene" -v ticks="$(awk -v s="$secs" 'BEGIN {print s / 0.4}')" '
        /:<:/ && /Request\(/ {
          req++
          if (match($0, /Request\([0-9,]+\): [A-Za-z]+/)) {k = substr($0, RSTART, RLENGTH); sub(/.*: /, "", k); kind[k]++}
        }
        /:>:/ && /Event/ {ev++}
        /:>:/ && /Reply to/ {rep++}
        END {
          printf "%s %s %.2f %.2f %.2f", wm, scene, req / ticks, ev / ticks, rep / ticks
          for (k in kind) printf " %s:%.2f", k, kind[k] / ticks
          printf "\n"
        }' >>"$work/traffic"
    display_down
  done
done

# Instructions: the walking scene under openbox, counted from 5 s after the start on.
display_up openbox
folder
(cd "$dir" && exec env XDG_RUNTIME_DIR="$dir/xdg" QV_TEST_DRAWS="${draws[walking]}" QV_TEST_SEED=1 \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$dir/callgrind.out" ./quovask-test) \
  >"$dir/valgrind.log" 2>&1 &
vg=$!
started+=("$vg")
sleep 5
callgrind_control -i on "$vg" >/dev/null
sleep "$secs"
callgrind_control -d "$vg" >/dev/null
sleep 1
kill -KILL "$vg" 2>/dev/null || true
dump=$(ls -t "$dir"/callgrind.out* | head -1)
# The tick handler's calls while counting, and every instruction counted, all threads.
# A name is spelled out at its first use and given by its number after that.
ticks=$(awk '/^cfn=/ {cfn = $0; if ($0 ~ /Form1::Timer1_Timer/ && match($0, /^cfn=\([0-9]+\)/)) id = substr($0, 5, RLENGTH - 4)}
             /^calls=/ && id != "" && (cfn ~ /Form1::Timer1_Timer/ || index(cfn, "cfn=" id) == 1) {split($0, c, /[= ]/); n += c[2]}
             END {print n + 0}' "$dump")
total=$(awk '/^summary:|^totals:/ {print $2; exit}' "$dump")
tick_ir=$(callgrind_annotate --inclusive=yes "$dump" 2>/dev/null | awk '/Form1::Timer1_Timer/ && !n {gsub(/,/, "", $1); n = $1} END {print n + 0}' || true)
display_down

{
  echo "quovask-test: X traffic and instructions per 400 ms tick"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC')  source $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo '?')  build $build"
  echo "method: xtrace between the program and Xvfb 1920x1080, ${secs} s after a 3 s start; callgrind from 5 s on"
  echo
  printf '%-8s %-9s %8s %8s %8s  %s\n' wm scene requests events replies "requests by kind"
  awk '{printf "%-8s %-9s %8s %8s %8s  ", $1, $2, $3, $4, $5; for (i = 6; i <= NF; i++) printf "%s ", $i; printf "\n"}' "$work/traffic"
  echo
  echo "instructions, walking under openbox: $ticks ticks counted"
  awk -v t="$total" -v k="$ticks" -v h="$tick_ir" 'BEGIN {
    if (k > 0) printf "  whole process: %.0f per tick; the tick handler and what it calls: %.0f per tick\n", t / k, h / k
    else print "  no tick was counted"}'
} | tee "$out"
echo "written to $out"
