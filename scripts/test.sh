#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (the window tests start
# their own X servers). Set QV_SANITIZE=ON for a build under ASan and UBSan.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$qv_src/scripts/deps.sh"
san=${QV_SANITIZE:-OFF}
build=$qv_test_build
[ "$san" = ON ] && build=$qv_asan_build
cmake -S "$qv_src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE="$san" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 300
