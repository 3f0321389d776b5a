#!/usr/bin/env bash
# Builds the page parsers' libFuzzer target with clang and runs it.
#   scripts/fuzz-parsers.sh [libFuzzer options, e.g. -max_total_time=60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${LW_BUILD_DIR:-$root/build}/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC -I"$root" \
  $(pkg-config --cflags Qt6Core) \
  "$root/LWParseEngine/fuzz/ParsersFuzz.cpp" "$root/LWParseEngine/PageText.cpp" \
  "$root/LWParseEngine/BidAndTimePages.cpp" "$root/LWParseEngine/ItemPage.cpp" \
  "$root/LWParseEngine/BidPages.cpp" "$root/LWParseEngine/ListingPages.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/parsers_fuzz"
exec "$out/parsers_fuzz" -max_len=65536 -dict="$root/LWParseEngine/fuzz/markers.dict" "$out/corpus" "$@"
