#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (the window tests start
# their own X servers). Set QV_SANITIZE=ON for a build under ASan and UBSan.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/deps.sh"
san=${QV_SANITIZE:-OFF}
build="$src/build-test"
[ "$san" = ON ] && build="$src/build-asan"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE="$san" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 300
