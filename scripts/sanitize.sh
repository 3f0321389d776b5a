#!/usr/bin/env bash
# Builds the tests that need no window with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-san/ and runs them; a finding (memory error, leak, undefined behaviour) fails
# its test. Extra arguments go to ctest (e.g. -R LWProcesses).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="${LW_SAN_BUILD_DIR:-$root/build-san}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE=ON -DLW_WERROR=ON ${LW_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "${LW_JOBS:-$(nproc)}" --target lw_nongui_tests
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -LE gui -j "${LW_TEST_JOBS:-$(nproc)}" "$@"
