#!/usr/bin/env bash
# Installs every Debian package Vorn needs to build, test and run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsqlitecpp-dev libpugixml-dev uuid-dev libplist-dev libxxhash-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  gobjc gnustep-devel libgnustep-base-dev libgnustep-gui-dev gnustep-back0.29-cairo
  xvfb xauth xdotool x11-utils libxtst-dev fonts-dejavu-core openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
