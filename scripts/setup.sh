#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lotwise need.
# Quick and silent when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-multimedia-dev qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3 libxcb1-dev libzip-dev libsodium-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  openbox x11-utils xdotool trayer
  locales
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
# Some tests run again under locales with a decimal comma: a German desktop (thousands grouped
# with a point) and an Austrian one (grouped with a blank in Qt's data, with a point in the C
# library's).
comma_locales=(de_DE de_AT)
has_locale() { locale -a 2>/dev/null | grep -ix "$1\.utf-\?8" >/dev/null; }
missing_locales=()
for l in "${comma_locales[@]}"; do
  has_locale "$l" || missing_locales+=("$l")
done

[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  echo "Generating the locale $l.UTF-8"
  $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
