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
  zlib1g-dev libssl-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev liblcms2-dev libxml2-dev
  libfribidi-dev
  libpng-dev libgif-dev libcurl4-openssl-dev libgmime-3.0-dev
  # spelling: hunspell with its English (en_US) dictionary
  libhunspell-dev hunspell-en-us
  # database and workbook viewer: Qt SQL drivers, the embedded Firebird
  # engine, Access through libmdb, XLS through freexl (with libgsf to check
  # sheet sizes first), XLSX through libzip; SQLite's own headers to bound
  # the driver's queries
  libqt6sql6-ibase firebird3.0-server-core libqt6sql6-mysql
  mdbtools-dev libfreexl-dev libgsf-1-dev libzip-dev libsqlite3-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils netpbm xvfb xauth libxml2-utils python3
  # mock cloud and conversion services of the tests
  qt6-httpserver-dev qt6-websockets-dev
  # database and workbook fixtures: sqlite3, isql-fb, xlwt for the system
  # python3, libxlsxwriter
  sqlite3 firebird3.0-utils python3-xlwt libxlsxwriter-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
  # an OpenType family with CFF outlines only, for the PDF export's tests
  fonts-cantarell
  # loopback mail and FTP servers of the network tests, and their test CA
  dovecot-core dovecot-pop3d python3-aiosmtpd python3-pyftpdlib python3-openssl openssl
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

new_dovecot=no
for p in "${missing[@]}"; do
  [ "$p" = dovecot-core ] && new_dovecot=yes
done

# The tests start dovecot themselves, on free ports with a configuration of
# their own; a freshly installed system dovecot would only hold the mail ports
# and run for nothing. Keep the package from starting it (policy-rc.d answers
# 101, "not allowed", for dovecot alone) unless the machine has a policy of
# its own.
policy=/usr/sbin/policy-rc.d
own_policy=no
if [ "$new_dovecot" = yes ] && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\ncase "$1" in dovecot*) exit 101;; esac\nexit 0\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  own_policy=yes
fi
remove_policy() {
  if [ "$own_policy" = yes ]; then $SUDO rm -f "$policy"; fi
}
trap remove_policy EXIT

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Nor should it start at the next boot.
if [ "$new_dovecot" = yes ] && [ -d /run/systemd/system ]; then
  $SUDO systemctl disable --now dovecot.service dovecot.socket >/dev/null 2>&1 || true
fi
