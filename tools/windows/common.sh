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

win_log() { echo "windows: $*" >&2; }
win_die() { echo "windows: $*" >&2; exit 1; }

win_sudo=()
[[ $(id -u) -ne 0 ]] && win_sudo=(sudo)

# Installs the Debian packages given that are missing, as install-deps.sh does.
win_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  win_log "installing ${missing[*]}"
  "${win_sudo[@]}" apt-get update
  "${win_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
    install -y --no-install-recommends "${missing[@]}"
}

# `apt-get source` needs deb-src entries. A fresh machine has only deb ones:
# add their deb-src twins (same mirrors, suites and components) in a file of
# our own, leaving the system's own files untouched.
win_enable_deb_src() {
  apt-get source --print-uris libsdl2 >/dev/null 2>&1 && return 0
  local list=/etc/apt/sources.list.d/mokemoke-deb-src.sources
  local tmp
  tmp=$(mktemp)
  # deb822 stanzas: every "Types: deb" stanza of the Debian archive again as
  # deb-src. One-line lists: every "deb " line again as "deb-src ".
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f && $f != "$list" ]] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ {
      sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  local oneline=/etc/apt/sources.list.d/mokemoke-deb-src.list
  if [[ -e /etc/apt/sources.list ]] && grep -qE '^deb[[:space:]].*debian' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list | sed 's/^deb[[:space:]]/deb-src /' >"$oneline.tmp"
    "${win_sudo[@]}" mv "$oneline.tmp" "$oneline"
  fi
  if [[ -s $tmp ]]; then
    "${win_sudo[@]}" install -m 644 "$tmp" "$list"
  fi
  rm -f "$tmp"
  win_log "added deb-src entries for Debian's source packages"
  "${win_sudo[@]}" apt-get update >/dev/null
  apt-get source --print-uris libsdl2 >/dev/null 2>&1 ||
    win_die "apt-get source still finds no source packages: add a deb-src line for your Debian mirror"
}

# The version apt-get source would fetch, e.g. 2.26.5+dfsg-1.
win_source_version() {
  apt-get source --print-uris "$1" 2>/dev/null |
    sed -n "s/.*'\([^_']*\)_\([^_']*\)\.dsc'.*/\2/p" | head -n 1 | sed "s/%2[bB]/+/g; s/%7[eE]/~/g; s/%3[aA]/:/g"
}

# A short name for everything that goes into a build: change any of it and
# the build gets a new folder.
win_key() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

win_compiler_id() {
  echo "$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix) $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
}

# win_cached NAME KEY BUILDER: runs "BUILDER PREFIX DESTDIR" unless
# $win_cache/NAME-KEY exists, and prints that folder. The builder configures
# for the final prefix and installs under DESTDIR; only a finished build is
# renamed into place, so an interrupted one leaves no half-built folder.
win_cached() {
  local name=$1 key=$2 builder=$3
  local prefix=$win_cache/$name-$key
  if [[ ! -d $prefix ]]; then
    mkdir -p "$win_cache"
    local work
    work=$(mktemp -d "$win_cache/.building-$name.XXXXXX")
    win_log "building $name into $prefix (work in $work)"
    local start=$SECONDS
    (cd "$work" && "$builder" "$prefix" "$work/destdir") >"$work/build.log" 2>&1 || {
      tail -n 40 "$work/build.log" >&2
      win_die "building $name failed; its log: $work/build.log"
    }
    [[ -d $work/destdir$prefix ]] || win_die "building $name installed nothing under $work/destdir$prefix"
    # -T: a build that another run finished meanwhile stands, and ours goes.
    mv -T "$work/destdir$prefix" "$prefix" 2>/dev/null || [[ -d $prefix ]] ||
      win_die "could not move $name into $prefix"
    rm -rf "$work"
    win_log "built $name in $((SECONDS - start)) s"
  fi
  echo "$prefix"
}

# Debian's source package NAME, unpacked with Debian's patches applied, in the
# current folder; prints its folder.
win_fetch_source() {
  apt-get source --download-only "$1" >/dev/null 2>&1 || apt-get source --download-only "$1" >&2
  dpkg-source --no-check -x ./*.dsc src >&2
  echo "$PWD/src"
}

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
