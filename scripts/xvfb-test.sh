#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own (xvfb-run). Where none can start,
# the test is skipped (exit code 77, which CTest reports as skipped).
#
#   xvfb-test.sh PROGRAM [ARGS...]        a bare X server, 1280x1024
#   xvfb-test.sh --wm PROGRAM [ARGS...]   a 1600x1000 desktop with the openbox window
#                                         manager running (title bars, maximising,
#                                         focus), as a user's desktop has one
set -uo pipefail

# Inside the X server: start the window manager, wait until it has taken the screen, run
# the program, end the window manager.
if [ "${1:-}" = "--inside-wm" ]; then
  shift
  # A window manager that could not take the display (rare, on a loaded machine) is started
  # again: a test of the desktop run without one would fail, or pass, for the wrong reason.
  wm=
  for _ in 1 2 3; do
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break 2
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    wm=
  done
  if [ -z "$wm" ]; then
    echo "the window manager (openbox) did not start on the virtual X server" >&2
    exit 1
  fi
  "$@"
  rc=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  exit $rc
fi

screen="1280x1024x24"
with_wm=0
if [ "${1:-}" = "--wm" ]; then
  shift
  with_wm=1
  screen="1600x1000x24"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: test skipped"
  exit 77
fi
if [ $with_wm -eq 1 ] && { ! command -v openbox >/dev/null 2>&1 || ! command -v xprop >/dev/null 2>&1; }; then
  echo "openbox or xprop is not installed: test skipped"
  exit 77
fi
if ! xvfb-run -a -s "-screen 0 $screen" true >/dev/null 2>&1; then
  echo "no X server could be started: test skipped"
  exit 77
fi
if [ $with_wm -eq 1 ]; then
  exec xvfb-run -a -s "-screen 0 $screen" "$0" --inside-wm "$@"
fi
exec xvfb-run -a -s "-screen 0 $screen" "$@"
