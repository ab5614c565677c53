#!/usr/bin/env bash
# Whole-process figures for the character beside oneko, both running at once on one private
# X display (Xvfb + openbox): CPU per hour of wandering with the pointer touring the screen and
# with it still, memory, wake-ups, time to the first window; then the in-process benchmarks
# (qvbench) and the X traffic and instructions per tick (bench/tick_traffic.sh). Prints a
# table and writes it to a file.
#
#   bench/process_bench.sh [--quick] [--build DIR] [--windows N] [--starts N] [--out FILE]
#
#   --quick      10 s windows instead of 60 s (a smoke run)
#   --build DIR  build folder (default <source>/build-perf, configured Release if missing)
#   --windows N  measuring windows of each pointer scenario (default 3)
#   --starts N   starts per program for the time to the first window (default 5)
#   --out FILE   results file (default <build>/process_results.txt)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build-perf
secs=60
windows=3
starts=5
out=
while [ $# -gt 0 ]; do
  case $1 in
    --quick) secs=10 ;;
    --build) build=$(realpath -m "$2"); shift ;;
    --windows) windows=$2; shift ;;
    --starts) starts=$2; shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "process_bench: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=${out:-$build/process_results.txt}

# What the build and the measuring need (xev comes with x11-utils), and oneko to measure against.
bash "$src/scripts/deps.sh" oneko

oneko_bin=$(command -v oneko || true)
[ -n "$oneko_bin" ] || [ ! -x /usr/games/oneko ] || oneko_bin=/usr/games/oneko
for tool in Xvfb openbox xdotool xwininfo xprop cmake awk; do
  command -v "$tool" >/dev/null || { echo "process_bench: $tool is missing (apt-get install xvfb openbox xdotool x11-utils cmake)" >&2; exit 1; }
done
[ -n "$oneko_bin" ] || { echo "process_bench: oneko is missing (apt-get install oneko)" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quovask quovask-test qvbench >/dev/null ||
  { echo "process_bench: the build in $build failed" >&2; exit 1; }
qvbench=$build/bench/qvbench
[ -x "$qvbench" ] || qvbench=$build/qvbench

work=$(mktemp -d "${TMPDIR:-/tmp}/qvperf.XXXXXX")
started=()  # every process this script starts, killed again on the way out

stop_pid() {  # stop_pid PID: TERM, then KILL if it lingers; reaps it
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_pid "${started[i]}"; done
  started=()
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# --- the display --------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "process_bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(tr -d '\n' <"$work/display")
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
xdotool mousemove 960 540

# A fresh folder holding a copy of the program and its starter files, with a private
# runtime folder so that its single-instance lock is its own; made before the clock starts.
n_dirs=0
prepare() {  # prepare KIND: the folder in $prepared
  prepared=$work/run$((++n_dirs))
  mkdir -p "$prepared"
  [ "$1" = oneko ] && return
  cp "$build/$1" "$prepared/$1"
  cp "$src/assets/starter/qv_s01.txt" "$src/assets/starter/qv01.ini" "$prepared/"
  mkdir -m 700 "$prepared/xdg"
}
# launch KIND FOLDER [NAME=VALUE...]: starts the program, its pid in $launched (exec keeps it)
launch() {
  local kind=$1 d=$2 kv
  shift 2
  case $kind in
    oneko) (cd "$d" && exec "$oneko_bin" -name oneko) >"$d/log" 2>&1 & ;;
    *) (cd "$d" && export XDG_RUNTIME_DIR="$d/xdg" && for kv in "$@"; do export "${kv?}"; done && exec "./$kind") >"$d/log" 2>&1 & ;;
  esac
  launched=$!
  started+=("$launched")
}
forget() {  # forget PID: stop it and drop it from the list
  local pid=$1 keep=() p
  stop_pid "$pid"
  for p in "${started[@]}"; do [ "$p" = "$pid" ] || keep+=("$p"); done
  started=("${keep[@]}")
}
# viewable_of PROG PID: Qt names its window's owner, oneko's window carries only its name.
viewable_of() {
  case $1 in
    oneko) xwininfo -name oneko 2>/dev/null | grep -q 'IsViewable' ;;
    *) [ -n "$(xdotool search --onlyvisible --pid "$2" --name '^QUOVASK$' 2>/dev/null)" ] ;;
  esac
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# --- time to the first window ---------------------------------------------------------------
# xev on the root window prints each top-level map as the server makes it: openbox's frame
# around the character (mapped once the character is inside), or oneko's own window. Only
# one program starts at a time, so the first map after the spawn is its window; polling
# with a client per try would cost several ms a try and load the server while it starts.
exec 4< <(exec stdbuf -oL xev -root -event substructure)
xev_pid=$!
started+=("$xev_pid")
sleep 0.3
progs=(quovask quovask-test oneko)
declare -A env_of=([quovask]="" [quovask-test]="QV_TEST_SEED=1" [oneko]="")
declare -A label=([quovask]="quovask (shipped, clock seed)" [quovask-test]="quovask-test (QV_TEST_SEED=1)" [oneko]="oneko")
: >"$work/starts"
for prog in "${progs[@]}"; do
  for ((i = 1; i <= starts; i++)); do
    prepare "$prog"
    while read -r -t 0.05 _ <&4; do :; done
    t0=${EPOCHREALTIME/./}
    # shellcheck disable=SC2086
    launch "$prog" "$prepared" ${env_of[$prog]}
    ms=timeout
    while IFS= read -r -t 5 line <&4; do
      case $line in MapNotify*) t1=${EPOCHREALTIME/./}; ms=$(awk -v d=$((t1 - t0)) 'BEGIN {printf "%.1f", d / 1000}'); break ;; esac
    done
    # The map seen must be the program's own window.
    if [ "$ms" != timeout ]; then
      for _ in $(seq 20); do viewable_of "$prog" "$launched" && break; sleep 0.05; done
      viewable_of "$prog" "$launched" || ms="unknown-map"
    fi
    kill -0 "$launched" 2>/dev/null || ms="exited"
    echo "$prog $i $ms" >>"$work/starts"
    forget "$launched"
    rm -rf "$prepared"
    # A window that does not come once will not come the next time either.
    [ "$ms" != timeout ] || break
  done
done
forget "$xev_pid"
exec 4<&-

# --- wandering, all three at once -----------------------------------------------------------
# The test build speaks first (the date remark), so that its figures are those after a
# balloon; then it rolls from its seed.
env_of[quovask-test]="QV_TEST_SEED=1 QV_TEST_DRAWS=0.9,0.0,0.0"
declare -A pid_of dir_of
for prog in "${progs[@]}"; do
  prepare "$prog"
  # shellcheck disable=SC2086
  launch "$prog" "$prepared" ${env_of[$prog]}
  pid_of[$prog]=$launched
  dir_of[$prog]=$prepared
done
# The same pointer script for everyone: a fixed tour, one hop every 2 s.
(
  tour=(300:200 1500:300 1600:900 400:850 960:540 200:500 1200:150 1700:600)
  while :; do
    for p in "${tour[@]}"; do xdotool mousemove "${p%:*}" "${p#*:}" >/dev/null 2>&1 || true; sleep 2; done
  done
) &
tour_pid=$!
started+=("$tour_pid")
sleep $((secs >= 60 ? 15 : 3))

clk=$(getconf CLK_TCK)
cpu_ticks() { local s; s=$(<"/proc/$1/stat"); s=${s##*) }; set -- $s; echo $(( ${12} + ${13} )); }
sum_tasks() {  # sum_tasks PID: context switches and on-CPU ns over all threads
  awk '/^(non)?voluntary_ctxt_switches/ {c += $2} END {printf "%.0f ", c}' /proc/"$1"/task/*/status 2>/dev/null
  awk '{n += $1} END {printf "%.0f\n", n}' /proc/"$1"/task/*/schedstat 2>/dev/null
}
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
pss_kb() {
  if [ -r "/proc/$1/smaps_rollup" ]; then awk '$1 == "Pss:" {print $2; f = 1} END {if (!f) print "nan"}' "/proc/$1/smaps_rollup"; else echo nan; fi
}
alive() {
  kill -0 "$1" 2>/dev/null && return 0
  local rc=0
  wait "$1" || rc=$?
  echo "process_bench: $2 exited during the run with status $rc$( ((rc > 128)) && echo " (signal $((rc - 128)))")" >&2
  cat "${dir_of[$2]}/log" >&2
  exit 1
}

: >"$work/windows"
declare -A a0 b0
measure() {  # measure SCENARIO: $windows windows of $secs s, a line a program and window
for ((w = 1; w <= windows; w++)); do
  for prog in "${progs[@]}"; do alive "${pid_of[$prog]}" "$prog"; a0[$prog]=$(cpu_ticks "${pid_of[$prog]}"); b0[$prog]=$(sum_tasks "${pid_of[$prog]}"); done
  t0=${EPOCHREALTIME/./}
  sleep "$secs"
  t1=${EPOCHREALTIME/./}
  for prog in "${progs[@]}"; do
    pid=${pid_of[$prog]}
    alive "$pid" "$prog"
    a1=$(cpu_ticks "$pid"); b1=$(sum_tasks "$pid")
    read -r c0 n0 <<<"${b0[$prog]}"; read -r c1 n1 <<<"$b1"
    mapped=no; viewable_of "$prog" "$pid" && mapped=yes
    # A font file is mapped once the first balloon has been drawn: memory steps up then.
    spoke=no; grep -qE '\.(ttf|ttc|otf|pcf)' "/proc/$pid/maps" && spoke=yes
    # window prog elapsed_us ticks ctxt sched_ns rss_kb anon_kb pss_kb threads mapped spoke
    echo "$w $prog $((t1 - t0)) $((a1 - a0[$prog])) $((c1 - c0)) $((n1 - n0)) $(status_kb "$pid" VmRSS) $(status_kb "$pid" RssAnon) $(pss_kb "$pid") $(status_kb "$pid" Threads) $mapped $spoke $1" >>"$work/windows"
  done
done
}
measure touring
# Then the pointer stays: oneko's cat falls asleep, the character wanders on.
forget "$tour_pid"
xdotool mousemove 960 540
sleep 3
measure still
# Where the anonymous memory of the shipped program sits, for the record.
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = (NF >= 6 ? $6 : "[anon]")} $1 == "Anonymous:" && $2 > 0 {kb[name] += $2}
     END {for (n in kb) printf "%8d kB  %s\n", kb[n], n}' "/proc/${pid_of[quovask]}/smaps" 2>/dev/null | sort -rn | head -12 >"$work/anon_map" || true
cp "$work/windows" "$work/windows.keep"
for prog in "${progs[@]}"; do forget "${pid_of[$prog]}"; done
for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_pid "${started[i]}"; done  # pointer, openbox, Xvfb
started=()

# --- in-process benchmarks (on a quiet machine: the display is gone) ------------------------
QV_SOURCE_DIR=$src "$qvbench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_color=false >"$work/qvbench.txt" 2>"$work/qvbench.err" || echo "qvbench failed: $(cat "$work/qvbench.err")" >>"$work/qvbench.txt"

# --- the X traffic and the instructions of a tick (bench/tick_traffic.sh) --------------------
bash "$src/bench/tick_traffic.sh" --build "$build" --seconds $((secs >= 60 ? 20 : 8)) --out "$work/traffic.txt" >/dev/null ||
  echo "tick_traffic failed" >"$work/traffic.txt"

# --- the table -------------------------------------------------------------------------------
col() {  # col PROG SCENARIO FIELD_EXPR -> median over that scenario's windows
  awk -v p="$1" -v s="$2" "\$2 == p && \$13 == s {print $3}" "$work/windows.keep" | median
}
largest() {  # largest PROG FIELD_EXPR -> over every window
  awk -v p="$1" "\$2 == p {print $2}" "$work/windows.keep" | sort -g | tail -1
}
declare -A cpu cpus cpu_still cpus_still rss anon pss wake wake_still first
for prog in "${progs[@]}"; do
  cpu[$prog]=$(col "$prog" touring "\$4 / $clk * 3600e6 / \$3")
  cpus[$prog]=$(col "$prog" touring '$6 * 3.6 / $3')
  cpu_still[$prog]=$(col "$prog" still "\$4 / $clk * 3600e6 / \$3")
  cpus_still[$prog]=$(col "$prog" still '$6 * 3.6 / $3')
  wake[$prog]=$(col "$prog" touring '$5 * 1e6 / $3')
  wake_still[$prog]=$(col "$prog" still '$5 * 1e6 / $3')
  rss[$prog]=$(largest "$prog" '$7 / 1024')
  anon[$prog]=$(largest "$prog" '$8 / 1024')
  pss[$prog]=$(largest "$prog" '$9 / 1024')
  first[$prog]=$(awk -v p="$prog" '$1 == p && $3 ~ /^[0-9.]+$/ {print $3}' "$work/starts" | median)
done
yesno() {  # yesno VALUE CONDITION
  if [ "$1" = nan ]; then echo "n/a"; else awk "BEGIN {if ($2) print \"met\"; else print \"MISSED\"}"; fi
}
num() { awk -v v="$1" -v f="$2" 'BEGIN {if (v == "nan") print "n/a"; else printf f, v}'; }

{
  echo "quovask beside oneko: whole-process figures"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC')  source $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo '?')$([ -z "$(git --no-optional-locks -C "$src" status --porcelain --untracked-files=no 2>/dev/null)" ] || echo ' + uncommitted changes')  build $build ($(awk -F= '/^CMAKE_BUILD_TYPE:/ {print $2}' "$build/CMakeCache.txt"))"
  echo "machine: $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo), $(nproc) CPUs, Linux $(uname -r)"
  echo "versions: Qt $(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || echo '?'), oneko $(dpkg-query -W -f '${Version}' oneko 2>/dev/null || echo '?'), Xvfb 1920x1080x24 + openbox"
  echo "method: all three programs running at once on one display; $windows windows of $secs s with the pointer"
  echo "        hopping every 2 s along a fixed tour, then $windows with the pointer still; CPU and wake-ups are"
  echo "        medians over a scenario's windows, memory the largest over all; first window: median of $starts"
  echo "        starts, each from a fresh folder, spawn to the map of its window (xev on the root); the test"
  echo "        build shows a balloon first"
  echo
  if awk '$2 != "oneko" && $11 == "no" {f = 1} END {exit !f}' "$work/windows.keep"; then
    echo "WARNING: the character's window was not viewable at the end of a window; its figures may leave out"
    echo "         painting a visible window."
    echo
  fi
  printf '%-31s %17s %17s %13s %9s %8s %8s %8s\n' "" "pointer touring" "pointer still" "wakeups/s" "" "" "" ""
  printf '%-31s %8s %8s %8s %8s %6s %6s %9s %8s %8s %8s\n' program "CPU s/h" "(sched)" "CPU s/h" "(sched)" touring still \
    "VmRSS MiB" "Anon MiB" "Pss MiB" "1st win"
  for prog in "${progs[@]}"; do
    printf '%-31s %8s %8s %8s %8s %6s %6s %9s %8s %8s %8s\n' "${label[$prog]}" \
      "$(num "${cpu[$prog]}" '%.2f')" "$(num "${cpus[$prog]}" '%.2f')" \
      "$(num "${cpu_still[$prog]}" '%.2f')" "$(num "${cpus_still[$prog]}" '%.2f')" \
      "$(num "${wake[$prog]}" '%.1f')" "$(num "${wake_still[$prog]}" '%.1f')" \
      "$(num "${rss[$prog]}" '%.1f')" "$(num "${anon[$prog]}" '%.1f')" "$(num "${pss[$prog]}" '%.1f')" \
      "$(num "${first[$prog]}" '%.1f')"
  done
  echo "(CPU s/h: utime+stime, in 10 ms ticks; (sched): the same from schedstat's ns, finer; wake-ups: voluntary and"
  echo " involuntary context switches of all threads; first window in ms; MiB = 1024 kB)"
  for prog in quovask quovask-test; do
    awk -v p="$prog" -v l="${label[$prog]}" '$2 == p {if ($7 > r) r = $7; if ($8 > a) a = $8; if ($12 == "yes") s = 1}
      END {printf "largest over the windows, %s: VmRSS %.1f MiB, RssAnon %.1f MiB%s\n", l, r / 1024, a / 1024,
           s ? "" : " (no balloon shown yet)"}' "$work/windows.keep"
  done
  echo
  echo "aims                                                 shipped    test build"
  for aim in cpus cpus_still wake wake_still rss pss anon first; do
    row=()
    for prog in quovask quovask-test; do
      case $aim in
        cpus) text="CPU, pointer touring <= 0.6 x oneko's ($(num "${cpus[oneko]}" '%.2f') s)"; v=${cpus[$prog]}; cond="$v <= 0.6 * ${cpus[oneko]}" ;;
        cpus_still) text="CPU, pointer still <= 0.6 x oneko's ($(num "${cpus_still[oneko]}" '%.2f') s)"; v=${cpus_still[$prog]}; cond="$v <= 0.6 * ${cpus_still[oneko]}" ;;
        wake) text="wake-ups, pointer touring <= 10/s"; v=${wake[$prog]}; cond="$v <= 10" ;;
        wake_still) text="wake-ups, pointer still <= 10/s"; v=${wake_still[$prog]}; cond="$v <= 10" ;;
        rss) text="resident memory < 30 MiB"; v=${rss[$prog]}; cond="$v < 30" ;;
        pss) text="proportional set size < 12 MiB"; v=${pss[$prog]}; cond="$v < 12" ;;
        anon) text="anonymous memory < 4 MiB"; v=${anon[$prog]}; cond="$v < 4" ;;
        first) text="first window within 20 ms"; v=${first[$prog]}; cond="$v <= 20" ;;
      esac
      row+=("$(yesno "$v" "$cond")")
    done
    printf '%-52s %-10s %s\n' "$text" "${row[0]}" "${row[1]}"
  done
  echo
  echo "windows (elapsed s, CPU s/h from utime+stime and from schedstat, context switches, VmRSS/RssAnon/Pss kB,"
  echo "threads, window viewable at the end, a font mapped = has spoken):"
  awk -v clk="$clk" '{printf "  %-8s %d %-13s %6.2f  %8.2f %8.2f  %7d  %6d %6d %6s  %2d  %-3s %s\n", $13, $1, $2, $3 / 1e6, $4 / clk * 3600e6 / $3, $6 / 1e3 * 3600 / $3, $5, $7, $8, $9, $10, $11, ($2 == "oneko" ? "" : $12)}' "$work/windows.keep"
  if awk '$11 == "no" {f = 1} END {exit !f}' "$work/windows.keep"; then
    echo "  NOTE: a window marked 'no' was not viewable at the end of that window (never mapped, or hidden)."
  fi
  echo
  echo "starts (program, n, ms from the spawn to the map, or timeout/exited/unknown-map):"
  sed 's/^/  /' "$work/starts"
  echo
  echo "largest anonymous mappings of the shipped program at the end (smaps):"
  sed 's/^/  /' "$work/anon_map"
  echo
  echo "in-process benchmarks ($qvbench, 3 repetitions, medians):"
  grep -m1 '^Benchmark' "$work/qvbench.txt" | sed 's/^/  /'
  grep -E '_median|failed' "$work/qvbench.txt" | sed 's/^/  /'
  echo
  sed 's/^/  /' "$work/traffic.txt"
} | tee "$out"
echo "written to $out"
