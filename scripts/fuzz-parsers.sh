#!/usr/bin/env bash
# Builds the page parsers' libFuzzer target with clang (address and undefined sanitizers) in
# build-fuzz/ and runs it on a working copy of the corpus; what it finds is added there.
#   scripts/fuzz-parsers.sh [libFuzzer options, e.g. -max_total_time=60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
grep -q '^LW_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt" ||
  { echo "clang's libFuzzer is missing (Debian: clang libclang-rt-14-dev)" >&2; exit 1; }
cmake --build "$build" --target parsers_fuzz -j "${LW_JOBS:-$(nproc)}"
corpus="$build/corpus"
mkdir -p "$corpus"
cp -n "$root/LWParseEngine/fuzz/corpus/"* "$corpus/"
exec "$build/tests/parsers_fuzz" -max_len=65536 -dict="$root/LWParseEngine/fuzz/markers.dict" "$corpus" "$@"
