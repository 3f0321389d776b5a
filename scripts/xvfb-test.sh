#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own (xvfb-run). Where none can start,
# the test is skipped (exit code 77, which CTest reports as skipped).
set -uo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: test skipped"
  exit 77
fi
if ! xvfb-run -a -s "-screen 0 1280x1024x24" true >/dev/null 2>&1; then
  echo "no X server could be started: test skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
