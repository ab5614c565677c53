#!/usr/bin/env bash
# Kills the file writers with SIGKILL at random moments and checks what they leave:
# odd tries kill the settings writer (KT, TC, SWP in turn) 0-50 ms after its start, even
# tries kill the speech store ("line N" appended, ST raised) likewise. Each try starts in
# a fresh folder; a failing try's folder is kept and named.
#   scripts/killtest.sh [tries]      (default 200; KILLTEST_SECONDS bounds the whole run, default 600)
# KILLDRIVER may name a built tests/killdriver; otherwise it is built in build-fuzz-kill.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
tries=${1:-200}
case $tries in '' | *[!0-9]*) echo "usage: $0 [tries]" >&2; exit 2 ;; esac
limit=${KILLTEST_SECONDS:-600}

driver=${KILLDRIVER:-}
if [ -z "$driver" ]; then
  bash "$src/scripts/deps.sh"
  build="$src/build-fuzz-kill"
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target killdriver >/dev/null
  driver="$build/tests/killdriver"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qvkill-XXXXXX")
passed=0 failed=0 temps=0 early=0 lags=0 tries_run=0
deadline=$((SECONDS + limit))
for ((i = 1; i <= tries; i++)); do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "killtest: time limit of ${limit}s reached after $tries_run tries"
    break
  fi
  dir="$work/try$i"
  mkdir "$dir"
  if ((i % 2)); then
    kind=settings
  else
    kind=speech
    printf '[INIDATA]\r\nST=0\r\n' >"$dir/qv01.ini"
  fi
  "$driver" "$kind" "$dir" >"$dir.out" 2>"$dir.err" &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 51)))"
  kill -KILL "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  tries_run=$((tries_run + 1))
  # A driver that stopped by itself before the kill is a fault of its own (a failed write).
  if [ "$rc" -ne 137 ]; then
    result="FAIL: the driver ended with status $rc before the kill: $(head -c 300 "$dir.err")"
  elif [ "$kind" = settings ]; then
    result=$(timeout 20 "$driver" check-settings "$dir" "$dir.out" 2>&1) || true
  else
    result=$(timeout 20 "$driver" check-speech "$dir" "$dir.out" 2>&1) || true
  fi
  case $result in
    ok*)
      passed=$((passed + 1))
      t=$(sed -n 's/.*temps=\([0-9]*\).*/\1/p' <<<"$result")
      temps=$((temps + ${t:-0}))
      [ -s "$dir.out" ] || early=$((early + 1))
      lines=$(sed -n 's/.* lines=\([0-9]*\).*/\1/p' <<<"$result")
      st=$(sed -n 's/.* st=\([0-9]*\).*/\1/p' <<<"$result")
      [ "${lines:-0}" = "${st:-0}" ] || lags=$((lags + 1))
      rm -rf "$dir" "$dir.out" "$dir.err"
      ;;
    *)
      failed=$((failed + 1))
      echo "try $i ($kind): ${result:-FAIL: the check printed nothing} (kept in $dir)"
      ;;
  esac
done

echo "killtest: $tries_run tries with $((tries_run - early)) killed after their first completed write;" \
  "$temps temporary settings file(s) left by the kills; $lags kill(s) between a line and its ST"
[ "$failed" -eq 0 ] && rmdir "$work" 2>/dev/null || true
echo "killtest: $tries_run tries"
echo "killtest: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$tries_run" -eq "$tries" ]
