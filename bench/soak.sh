#!/usr/bin/env bash
# An hour of balloons: the test build speaks on every roll (a balloon every 9 to 15 s, each
# remark and speech line in turn) on a private Xvfb with openbox, and its memory is sampled
# every minute. Memory must not grow from one balloon to the next. Not part of CI.
#
#   bench/soak.sh [--minutes N] [--build DIR] [--out FILE]
#
#   --minutes N  how long (default 60)
#   --build DIR  build folder (default <source>/build-perf, configured Release if missing)
#   --out FILE   results file (default <build>/soak_results.txt)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build-perf
minutes=60
out=
while [ $# -gt 0 ]; do
  case $1 in
    --minutes) minutes=$2; shift ;;
    --build) build=$(realpath -m "$2"); shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=${out:-$build/soak_results.txt}

bash "$src/scripts/deps.sh"
source "$src/scripts/env.sh"
source "$src/scripts/xsession.sh"
xsession_build "$build" Release quovask-test
xsession_init qvsoak
xsession_up 1920x1080 openbox
# In the middle of the screen every roll may speak, and the character never walks away.
xdotool mousemove 960 540

mkdir -m 700 "$work/xdg"
cp "$build/quovask-test" "$src/assets/starter/qv01.ini" "$src/assets/starter/qv_s01.txt" "$work/"
slots=$(( $(awk -F= '$1 == "ST" {print $2}' "$src/assets/starter/qv01.ini" | tr -d '\r') + 3 ))
# The walking style, then for every balloon a roll of ActSpeak and a pick that goes
# through the candidate slots in turn.
draws=0.9
for ((i = 0; i < minutes * 60 / 9 + 10; i++)); do
  draws+=",0.0,$(awk -v k=$((i % slots)) -v n="$slots" 'BEGIN {printf "%.4f", (k + 0.5) / n}')"
done
(cd "$work" && XDG_RUNTIME_DIR="$work/xdg" QV_TEST_DRAWS="$draws" QV_TEST_SEED=1 exec ./quovask-test) >"$work/log" 2>&1 &
program=$!
pids+=("$program")

kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
pss() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup"; }
balloons=0
seen=no
: >"$work/samples"
start=$SECONDS
for ((m = 1; m <= minutes; m++)); do
  # Count the balloons by their windows while waiting for the next sample.
  while ((SECONDS - start < m * 60)); do
    if xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1; then
      [ "$seen" = yes ] || balloons=$((balloons + 1))
      seen=yes
    else
      seen=no
    fi
    sleep 1
  done
  kill -0 "$program" 2>/dev/null || { echo "soak: the program ended after $m minutes" >&2; cat "$work/log" >&2; exit 1; }
  echo "$m $balloons $(kb "$program" VmRSS) $(kb "$program" RssAnon) $(pss "$program")" | tee -a "$work/samples"
done

{
  echo "quovask-test: an hour of balloons (minute, balloons so far, VmRSS kB, RssAnon kB, Pss kB)"
  echo "run: $(date -u '+%Y-%m-%d %H:%M UTC')  source $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo '?')  build $build"
  sed 's/^/  /' "$work/samples"
  # From the first minute that has seen a balloon: what the text took once is not growth.
  awk '$2 > 0 && !f {f = 1; r0 = $3; a0 = $4} {r = $3; a = $4; if ($3 > rmax) rmax = $3}
       END {printf "growth after the first balloon: VmRSS %+d kB, RssAnon %+d kB; largest VmRSS %.1f MiB\n", r - r0, a - a0, rmax / 1024}' "$work/samples"
} | tee "$out"
echo "written to $out"
