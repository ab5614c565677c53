#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) in build-fuzz and runs them
# side by side for the given seconds (default 600), each on a fresh copy of its seed corpus.
#   scripts/fuzz.sh [seconds]
# A crash leaves its input in build-fuzz/artifacts/<target>/; run the target on that file to
# see it again:  build-fuzz/fuzz/profile_fuzz build-fuzz/artifacts/profile_fuzz/crash-...
set -euo pipefail
source "$(dirname "$0")/env.sh"
src=$qv_src
secs=${1:-600}
# 0 would mean no limit to libFuzzer.
case $secs in '' | *[!0-9]* | 0*) echo "usage: $0 [seconds]" >&2; exit 2 ;; esac
build=$qv_fuzz_build
targets=(profile_fuzz speech_fuzz)

# libclang-rt-dev follows the default clang's version: libFuzzer and the sanitizer runtimes.
bash "$src/scripts/deps.sh" clang libclang-rt-dev

cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# The targets' private folders go in one scratch folder, on tmpfs when there is one (fsync
# costs nothing there); it goes away at the end even when a crash skipped a target's clean-up.
scratch_base=/tmp
[ -w /dev/shm ] && scratch_base=/dev/shm
export QV_FUZZ_TMP=$(mktemp -d "$scratch_base/qvfuzz-XXXXXX")
trap 'rm -rf "$QV_FUZZ_TMP"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  rm -rf "$corpus" "$build/artifacts/$t" && mkdir -p "$corpus" "$build/artifacts/$t"
  cp "$src/fuzz/corpus/${t%_fuzz}/"* "$corpus/"
  "$build/fuzz/$t" -max_total_time="$secs" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "$corpus" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
echo "fuzzing ${targets[*]} for ${secs}s; logs in $build/<target>.log"

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log="$build/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  crashes=$(find "$build/artifacts/$t" -type f | wc -l)
  echo "$t: ${execs:-?} runs, cov ${cov:-?}, ft ${ft:-?}, corpus $(find "$build/corpus/$t" -type f | wc -l) files, exit $rc, $crashes artifact(s)"
  if [ "$rc" -ne 0 ] || [ "$crashes" -gt 0 ]; then
    failed=1
    grep -m1 -E 'ERROR: |runtime error|_fuzz: ' "$log" || true
    find "$build/artifacts/$t" -type f -printf '  reproducer: %p\n'
  fi
done
exit $failed
