#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  qt6-base-dev libqt6opengl6-dev libqt6test6 qt6-translations-l10n
  libgl1-mesa-dri libglu1-mesa-dev mesa-utils xvfb xauth libxcb1-dev libxcb-xtest0-dev openbox
  libopenal-dev libsndfile1-dev libopenmpt-dev
  fonts-dejavu-core
  python3 python3-aiosmtpd
  iproute2 nftables
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # The package tools' chatter is shown only when they fail.
  log=$(mktemp)
  if ! { $SUDO apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
       >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "Installing ${missing[*]} failed."
    exit 1
  fi
  rm -f "$log"
fi
