#!/usr/bin/env bash
# Configures (once) and builds Lotwise into build/. Extra arguments go to the build tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LW_BUILD_DIR:-$root/build}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja ${LW_CMAKE_ARGS:-}
fi
jobs="${LW_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs" "$@"
