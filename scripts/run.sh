#!/usr/bin/env bash
# Sets up, builds and starts Lotwise (through the launcher once it is built).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
bin="${LW_BUILD_DIR:-$root/build}/bin"
if [ -x "$bin/lwlaunch" ]; then
  exec "$bin/lwlaunch" "$@"
elif [ -x "$bin/main" ]; then
  exec "$bin/main" RUN "$@"
fi
echo "Built. (No program to start yet.)"
