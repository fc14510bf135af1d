#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Runs a Windows program under Wine, as CMake's emulator for a cross build:
#   wine-run.sh WINEPREFIX DLLFOLDER PROGRAM.exe ARGS...
# Wine's own messages are silenced; DLLFOLDER (SDL2's) is searched for DLLs.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEPATH="Z:${2//\//\\}"
shift 2
exec "${MOKEMOKE_WINE:-/usr/lib/wine/wine64}" "$@"
