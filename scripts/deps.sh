#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing, and
# any further packages named as arguments (the fuzzing and benchmark scripts add theirs).
#   scripts/deps.sh [package...]
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev libicu-dev libxcb1-dev libxcb-shape0-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils imagemagick
  fonts-ipafont-gothic
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
# Through env: sudo would drop an exported variable.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
