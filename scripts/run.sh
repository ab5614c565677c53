#!/usr/bin/env bash
# Installs what is missing, builds the program, prepares its folder (default ~/quovask,
# or the folder given) and starts it there. Files already in that folder are kept.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$HOME/quovask}
bash "$src/scripts/deps.sh"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$src/build" -j"$(nproc)" --target quovask
mkdir -p "$dest"
install -m 755 "$src/build/quovask" "$dest/quovask"
# The starter settings file counts the starter speech file's lines, so it comes only with it.
if [ ! -e "$dest/qv_s01.txt" ]; then
  cp "$src/assets/starter/qv_s01.txt" "$dest/qv_s01.txt"
  [ -e "$dest/qv01.ini" ] || cp "$src/assets/starter/qv01.ini" "$dest/qv01.ini"
fi
echo "Starting $dest/quovask"
cd "$dest"
exec ./quovask
