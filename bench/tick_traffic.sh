#!/usr/bin/env bash
# What one 400 ms tick of the character costs outside its own code: the X requests it sends
# and the events and replies it receives per tick (xtrace between the test build and a
# private Xvfb), walking and standing, under openbox and without a window manager; then the
# instructions per tick of the whole process, all threads (callgrind, instrumented only
# once its window shows).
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
source "$src/scripts/env.sh"
source "$src/scripts/xsession.sh"
xsession_build "$build" Release quovask-test
xsession_init qvtraffic

# Scripted draws of the test build: Wander, then a 46-tick walk of a pixel down and right
# a tick (18.4 s; each tick moves, changes the frame and the outline); or ActAnim4, 34 ticks
# standing with a new frame every second tick, then the same seed's own rolls.
declare -A draws=([walking]="0.9,0.5,0.99,0.99,0.99" [standing]="0.9,0.1")

folder() {  # folder: a fresh program folder in $dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$build/quovask-test" "$src/assets/starter/qv_s01.txt" "$src/assets/starter/qv01.ini" "$dir/"
  mkdir -m 700 "$dir/xdg"
}

: >"$work/traffic"
for wm in openbox none; do
  for scene in walking standing; do
    xsession_up 1920x1080 "$wm"
    xdotool mousemove 300 200
    folder
    fake=:$((${DISPLAY#:} + 50))
    (cd "$dir" && exec env XDG_RUNTIME_DIR="$dir/xdg" QV_TEST_DRAWS="${draws[$scene]}" QV_TEST_SEED=1 \
      xtrace -n -d "$DISPLAY" -D "$fake" -o "$dir/trace" ./quovask-test) >/dev/null 2>&1 &
    pids+=($!)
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
    xsession_down
  done
done

# Instructions: the walking scene under openbox, counted once the program runs.
xsession_up 1920x1080 openbox
xdotool mousemove 300 200
folder
(cd "$dir" && exec env XDG_RUNTIME_DIR="$dir/xdg" QV_TEST_DRAWS="${draws[walking]}" QV_TEST_SEED=1 \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$dir/callgrind.out" ./quovask-test) \
  >"$dir/valgrind.log" 2>&1 &
vg=$!
pids+=("$vg")
# Counted from a little after its window shows: valgrind starts it many times slower.
for _ in $(seq 600); do xdotool search --onlyvisible --name '^QUOVASK$' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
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
xsession_down

{
  echo "quovask-test: X traffic and instructions per 400 ms tick"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC')  source $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo '?')  build $build"
  echo "method: xtrace between the program and Xvfb 1920x1080, ${secs} s after a 3 s start; callgrind for ${secs} s"
  echo "        from 2 s after its window shows"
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
