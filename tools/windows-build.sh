#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Makes the Windows program, from Debian's own packages and source packages
# alone, and proves it under Wine:
#
#   1. installs the cross tools (MinGW-w64, Wine) and what the build machine's
#      own build needs;
#   2. builds SDL2 and qtbase for 64-bit Windows from `apt-get source` into a
#      cache folder that later runs reuse (MOKEMOKE_WINDOWS_CACHE, by default
#      ~/.cache/mokemoke-windows; a folder per version and options, renamed
#      into place only when whole). qtbase takes half an hour or more;
#   3. builds the asset generator for the build machine, and with it
#      cross-builds the program (build/windows);
#   4. packs build/windows/mokemoke-<version>-windows-x64.zip: mokemoke.exe,
#      the DLLs and Qt plugins it needs, cg/ and dat/;
#   5. runs the unpacked zip under Wine on a private X display and sound server
#      (tools/windows/wine-check.sh), unless --no-check is given.
#
# Usage: tools/windows-build.sh [--no-check] [--only-libraries]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/windows/common.sh

check=1
only_libraries=0
for arg in "$@"; do
  case $arg in
    --no-check) check=0 ;;
    --only-libraries) only_libraries=1 ;;
    *) win_die "unknown option $arg (see the top of $0)" ;;
  esac
done

stage() {
  win_log "== $1 (at $((SECONDS - script_start)) s)"
}
script_start=$SECONDS

stage "cross tools"
tools/install-deps.sh
win_install_packages cmake ninja-build dpkg-dev patch qt6-base-dev-tools \
  g++-mingw-w64-x86-64-posix wine64
if [[ $check -eq 1 ]]; then
  win_install_packages xvfb xdotool x11-utils xclip pulseaudio pulseaudio-utils imagemagick
fi

stage "SDL2 for Windows"
sdl2=$(win_sdl2)
stage "qtbase for Windows"
qtbase=$(win_qtbase)
[[ $only_libraries -eq 1 ]] && exit 0

stage "the asset generator for this machine"
host=build/windows-host
if [[ ! -e $host/CMakeCache.txt ]]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$host" --target assetgen --parallel "$win_jobs"

stage "the program for Windows"
build=build/windows
if [[ ! -e $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qtbase;$sdl2" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DMOKEMOKE_HOST_ASSETGEN="$(realpath "$host")/tools/assetgen" >/dev/null
fi
cmake --build "$build" --target mokemoke --parallel "$win_jobs"

stage "the zip"
version=$(sed -n 's/^project(mokemoke VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=mokemoke-$version-windows-x64
folder=$build/zip/$name
rm -rf "$build/zip"
mkdir -p "$folder/platforms" "$folder/styles"
cp "$build/bin/mokemoke.exe" "$folder/"
cp -r "$build/bin/cg" "$build/bin/dat" "$folder/"
cp "$qtbase/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qtbase/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# Every DLL the program and its plugins load that Windows itself lacks: Qt's,
# SDL2's and MinGW's runtime, found by walking their imports.
dll_dirs=("$qtbase/bin" "$sdl2/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
          /usr/x86_64-w64-mingw32/lib)
pending=("$folder/mokemoke.exe" "$folder"/platforms/*.dll "$folder"/styles/*.dll)
while [[ ${#pending[@]} -gt 0 ]]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [[ -e $folder/$dll ]] && continue
    for dir in "${dll_dirs[@]}"; do
      if [[ -e $dir/$dll ]]; then
        cp "$dir/$dll" "$folder/"
        pending+=("$folder/$dll")
        break
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
# Smaller by half, and nothing a reader's debugger would use.
x86_64-w64-mingw32-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
zip=$(realpath "$build")/$name.zip
rm -f "$zip"
(cd "$build/zip" && cmake -E tar cf "$zip" --format=zip "$name")
win_log "$zip: $(du -h "$zip" | cut -f1) ($(ls "$folder" | tr '\n' ' '))"

if [[ $check -eq 1 ]]; then
  stage "the Wine check"
  tools/windows/wine-check.sh "$zip"
fi
stage "done"
