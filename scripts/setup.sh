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
# Some tests run a second time under a locale with a decimal comma, as on a German desktop.
comma_locale=de_DE.UTF-8
has_comma_locale() { locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; }

[ ${#missing[@]} -eq 0 ] && has_comma_locale && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! has_comma_locale; then
  echo "Generating the locale $comma_locale"
  $sudo localedef -i de_DE -f UTF-8 "$comma_locale"
fi
