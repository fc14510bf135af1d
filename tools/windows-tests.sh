#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The suites that need no Qt (folders, player data, story, sound), cross-built
# for 64-bit Windows with MinGW-w64 and run under Wine. SDL2 and GoogleTest are
# built for Windows once, from Debian's own sources, into a cache folder
# (MOKEMOKE_WINDOWS_CACHE, by default ~/.cache/mokemoke-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/windows/common.sh

win_install_packages cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix wine64 googletest
sdl2=$(win_sdl2)
gtest=$(win_gtest)

build=build/windows-suites
mkdir -p "$build"
build=$(realpath "$build")
# Wine's own folder for these tests, apart from the user's ~/.wine.
prefix=$build/wineprefix
export WINEPREFIX=$prefix WINEDEBUG=-all
win_wine_start "$prefix"
trap win_wine_stop EXIT

if [[ ! -e $build/CMakeCache.txt ]]; then
  cmake -S tests/portable -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DCMAKE_PREFIX_PATH="$sdl2;$gtest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$win_root/tools/windows/wine-run.sh;$prefix;$sdl2/bin" >/dev/null
fi
cmake --build "$build" --parallel "$win_jobs"
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$win_jobs"
