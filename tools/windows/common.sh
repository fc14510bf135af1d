# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Shared by tools/windows-build.sh and tools/windows-tests.sh: the cross tools,
# Debian's source packages, and the Windows builds of SDL2, GoogleTest and
# qtbase, each built once into a cache folder named by what went into it.
# Sourced, not run.

win_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
win_toolchain=$win_root/tools/windows/mingw-w64-x86_64.cmake
win_cache=${MOKEMOKE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mokemoke-windows}
# Wine keeps its 64-bit loader off the PATH in Debian 12.
win_wine=${MOKEMOKE_WINE:-/usr/lib/wine/wine64}
win_wineserver=${MOKEMOKE_WINESERVER:-/usr/lib/wine/wineserver64}
win_jobs=${MOKEMOKE_WINDOWS_JOBS:-$(nproc)}

bc_name=windows
source "$win_root/tools/lib/buildcache.sh"
win_log() { bc_log "$@"; }
win_die() { bc_die "$@"; }
win_sudo=("${bc_sudo[@]}")
win_install_packages() { bc_install_packages "$@"; }
win_enable_deb_src() { bc_enable_deb_src; }
win_source_version() { bc_source_version "$@"; }
win_key() { bc_key "$@"; }

win_compiler_id() {
  echo "$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix) $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
}

# win_cached NAME KEY BUILDER: the build in $win_cache/NAME-KEY (bc_cached).
win_cached() { bc_cached "$win_cache" "$@"; }
win_fetch_source() { bc_fetch_source "$@"; }

win_sdl2_options=(-DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_BUILD_TYPE=Release)
win_build_sdl2_in() {
  local prefix=$1 destdir=$2 src
  src=$(win_fetch_source libsdl2)
  cmake -S "$src" -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${win_sdl2_options[@]}"
  cmake --build build --parallel "$win_jobs"
  DESTDIR=$destdir cmake --install build
}
win_sdl2() {
  win_enable_deb_src
  local version
  version=$(win_source_version libsdl2)
  [[ -n $version ]] || win_die "apt-get source knows no libsdl2"
  win_cached "sdl2-$version" "$(win_key "$version" "$(win_compiler_id)" "${win_sdl2_options[@]}" \
    "$(sha256sum <"$win_toolchain")")" win_build_sdl2_in
}

win_build_gtest_in() {
  local prefix=$1 destdir=$2
  cmake -S /usr/src/googletest -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF
  cmake --build build --parallel "$win_jobs"
  DESTDIR=$destdir cmake --install build
}
win_gtest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest)
  win_cached "googletest-$version" "$(win_key "$version" "$(win_compiler_id)" \
    "$(sha256sum <"$win_toolchain")")" win_build_gtest_in
}

# Only what the program uses: Core, Gui, Widgets and the windows platform
# plugin, drawn in software. The bundled zlib, libpng, HarfBuzz and PCRE2
# (Windows has none of its own). Debian's source leaves out the tablet library,
# so no tablet events.
win_qtbase_options=(
  -xplatform win32-g++ -qt-host-path /usr -release -shared
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-feature-vulkan -no-feature-sql -no-feature-network
  -no-feature-printsupport -no-feature-testlib -no-feature-concurrent -no-feature-xml
  -no-direct2d -no-freetype -no-fontconfig -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-harfbuzz -qt-pcre -no-libjpeg
)
win_qtbase_patches=("$win_root"/tools/windows/qtbase-*.patch)
win_build_qtbase_in() {
  local prefix=$1 destdir=$2 src patch
  src=$(win_fetch_source qt6-base)
  # Qt 6.4's windows plugin takes the DirectWrite font database whenever
  # directwrite3 is on, but Qt Gui builds it only together with direct2d.
  for patch in "${win_qtbase_patches[@]}"; do
    patch -d "$src" -p1 <"$patch"
  done
  mkdir build
  cd build
  "$src"/configure -prefix "$prefix" "${win_qtbase_options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build . --parallel "$win_jobs"
  DESTDIR=$destdir cmake --install .
}
win_qtbase() {
  win_enable_deb_src
  local version
  version=$(win_source_version qt6-base)
  [[ -n $version ]] || win_die "apt-get source knows no qt6-base"
  # Qt's host tools (moc, rcc, uic) are the build machine's own: their version
  # must be the source's.
  local host
  host=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
  [[ $host == "$version" ]] || win_die "qt6-base-dev-tools $host is not the source's $version"
  win_cached "qtbase-$version" "$(win_key "$version" "$(win_compiler_id)" "${win_qtbase_options[@]}" \
    "$(cat "${win_qtbase_patches[@]}")" "$(sha256sum <"$win_toolchain")")" win_build_qtbase_in
}

# Starts Wine in the folder $1 (made on first use) for a run of many programs,
# until win_wine_stop: one server for the whole run, since a program that
# meets a server stopping fails ("wine client error: recvmsg"), and Wine's
# background services started here with nothing to hold on to. Otherwise the
# first test program starts them, they inherit its output, and whoever reads
# that output (CMake's test discovery) waits for them until its timeout.
win_wine_start() {
  export WINEPREFIX=$1 WINEDEBUG=-all
  if [[ ! -e $WINEPREFIX/system.reg ]]; then
    # No .NET or HTML engine: nothing here uses them, and without them the
    # folder is made in seconds without asking to download them.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$win_wine" wineboot -i >/dev/null 2>&1 </dev/null
  fi
  # Status 2: a server for this folder runs already, which serves as well.
  "$win_wineserver" -p || [[ $? -eq 2 ]]
  "$win_wine" wineboot >/dev/null 2>&1 </dev/null
}
win_wine_stop() { "$win_wineserver" -k 2>/dev/null || true; }
