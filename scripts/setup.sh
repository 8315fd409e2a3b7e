#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillex needs.
# Idempotent: packages already present are left alone, and the package lists are
# refreshed once, only when something has to be installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-networkauth-dev qt6-image-formats-plugins
  libqt6sql6-sqlite libgl-dev
  # libraries
  zlib1g-dev libssl-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev liblcms2-dev
  libpng-dev libgif-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils netpbm xvfb xauth
  qt6-httpserver-dev qt6-websockets-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
)

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
