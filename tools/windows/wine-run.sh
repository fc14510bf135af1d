#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Runs a Windows program under Wine, as CMake's emulator for a cross build:
#   wine-run.sh WINEPREFIX DLLFOLDER PROGRAM.exe ARGS...
# Wine's own messages are silenced; DLLFOLDER (SDL2's) is searched for DLLs.
#
# Every program run here is a test program, which prints before it can fail.
# One that fails having printed nothing at all never reached its main(): on a
# busy machine Wine now and then gives up starting a process within a few
# milliseconds, silently (WINEDEBUG=-all). Such a start is said and tried
# again, twice at most; any other failure is the program's own and stands.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEPATH="Z:${2//\//\\}"
shift 2
wine=${MOKEMOKE_WINE:-/usr/lib/wine/wine64}

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  status=0
  "$wine" "$@" >"$out" 2>"$err" </dev/null || status=$?
  if ((status == 0)) || [[ -s $out || -s $err ]] || ((attempt == 3)); then
    break
  fi
  echo "wine-run: $(basename "$1") ended with status $status before printing anything" \
    "(Wine did not start it); starting it again" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
