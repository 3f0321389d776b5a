#!/usr/bin/env bash
# Sets up, builds and starts Lotwise through its launcher, which checks the prerequisites,
# installs prepared component updates and starts the main program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
bin="${LW_BUILD_DIR:-$root/build}/bin"
exec "$bin/lwlaunch"
