#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The browser build's steps inside its Debian 13 root (tools/web-build.sh makes
# the root and calls this): the packages, SDL2 and qtbase for WebAssembly
# from Debian's source packages (each built once into /cache, named by what
# went into it), then the program, laid out as a static folder in /out/web.
# With --suites, the suites that need no Qt instead (tools/web/suites.sh).
#
# /src is the checkout, /cache the libraries' cache, /out the build folder.
set -euo pipefail
bc_name=web
source /src/tools/lib/buildcache.sh
jobs=${MOKEMOKE_WEB_JOBS:-$(nproc)}
what=${1:-page}

# emscripten brings clang, node and its prebuilt system libraries; Qt's own
# host tools (moc, rcc) and the program's generator build against Debian
# 13's Qt, whose version is the source's.
bc_install_packages emscripten cmake make ninja-build pkg-config dpkg-dev g++ \
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libsdl2-dev \
  fonts-ipafont-gothic fonttools python3 gzip brotli
bc_enable_deb_src

# Emscripten's system libraries come prebuilt and read-only: its "ports"
# (which would download) are never used, SDL2 and Qt come from Debian's sources.
export EMSDK=/usr/share/emscripten
emscripten_id() { dpkg-query -W -f='${Version}' emscripten; }

sdl2_options=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF
              -DSDL_THREADS=OFF)
build_sdl2_in() {
  local prefix=$1 destdir=$2 src
  src=$(bc_fetch_source libsdl2)
  emcmake cmake -S "$src" -B build -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${sdl2_options[@]}"
  cmake --build build --parallel "$jobs"
  DESTDIR=$destdir cmake --install build
}

# Only what the program uses, built for size; one thread, as a plain static
# page can have (threads need cross-origin isolation headers of the server).
qtbase_options=(
  -platform wasm-emscripten -qt-host-path /usr -static -release -optimize-size
  -nomake examples -nomake tests
  -no-feature-network -no-feature-sql -no-feature-xml -no-feature-testlib -no-feature-dbus
  -no-feature-printsupport -no-feature-concurrent
  # The program reports a file it cannot read by an exception, as on the
  # desktop: the browser's own exception handling, in Qt and the program alike.
  -feature-wasm-exceptions
)
# The wasm platform plugin bundles DejaVu Sans and Sans Mono (a megabyte,
# half a megabyte compressed, read at every start); the page brings its own
# font and shows no other, so the plugin is built without them.
qtbase_changes=(no-bundled-fonts)
leave_out_bundled_fonts() {
  local plugin=$1/src/plugins/platforms/wasm
  python3 - "$plugin/CMakeLists.txt" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
block = re.compile(r'qt_internal_add_resource\(QWasmIntegrationPlugin "wasmfonts".*?\n\)\n', re.S)
if not block.search(text):
    sys.exit(f'{path}: no bundled fonts to leave out')
open(path, 'w').write(block.sub('', text))
PY
}
build_qtbase_in() {
  local prefix=$1 destdir=$2 src
  src=$(bc_fetch_source qt6-base)
  leave_out_bundled_fonts "$src"
  mkdir build
  cd build
  "$src"/configure -prefix "$prefix" "${qtbase_options[@]}" -- -G Ninja \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build . --parallel "$jobs"
  DESTDIR=$destdir cmake --install .
}

version() {
  local v
  v=$(bc_source_version "$1")
  [[ -n $v ]] || bc_die "apt-get source knows no $1"
  echo "$v"
}
sdl2_version=$(version libsdl2)
qtbase_version=$(version qt6-base)
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
[[ $host_qt == "$qtbase_version" ]] || bc_die "qt6-base-dev-tools $host_qt is not the source's $qtbase_version"

stage() { echo "== web: $1 ($SECONDS s in)" >&2; }
stage "SDL2 $sdl2_version"
sdl2=$(bc_cached /cache "sdl2-$sdl2_version" "$(bc_key "$sdl2_version" "$(emscripten_id)" "${sdl2_options[@]}")" build_sdl2_in)
if [[ $what == --suites ]]; then
  source /src/tools/web/suites.sh
  exit 0
fi
stage "qtbase $qtbase_version"
qtbase=$(bc_cached /cache "qtbase-$qtbase_version" \
  "$(bc_key "$qtbase_version" "$(emscripten_id)" "${qtbase_options[@]}" "${qtbase_changes[@]}")" build_qtbase_in)

# The generator draws the pictures and synthesises the sounds: it runs on
# this machine, so it is built with Debian's own Qt.
stage "the generator"
cmake -S /src -B /out/host -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build /out/host --target assetgen --parallel "$jobs"

# The page brings its font: IPAPGothic cut down to what the program shows.
stage "the font"
mkdir -p /out/font
/src/tools/web/fontchars.py /src >/out/font/chars.txt
pyftsubset /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf --text-file=/out/font/chars.txt \
  --layout-features='*' --output-file=/out/font/IPAPGothic.ttf

stage "the program for the browser"
# A build folder configured against another Qt or SDL2 keeps their paths in
# its cache: it starts again rather than mix two.
built_with="$qtbase $sdl2"
if [[ -f /out/wasm/CMakeCache.txt && $(cat /out/wasm/.built-with 2>/dev/null) != "$built_with" ]]; then
  rm -rf /out/wasm
fi
mkdir -p /out/wasm
echo "$built_with" >/out/wasm/.built-with
"$qtbase"/bin/qt-cmake -S /src -B /out/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_PREFIX_PATH="$sdl2" -DSDL2_DIR="$sdl2/lib/cmake/SDL2" \
  -DMOKEMOKE_HOST_ASSETGEN=/out/host/tools/assetgen -DMOKEMOKE_WEB_FONT=/out/font/IPAPGothic.ttf >/dev/null
cmake --build /out/wasm --target mokemoke --parallel "$jobs"

stage "the folder"
rm -rf /out/web.new
mkdir /out/web.new
cp /out/wasm/bin/mokemoke.js /out/wasm/bin/mokemoke.wasm /out/web.new/
cp /src/packaging/web/index.html /out/web.new/index.html
cp /out/wasm/bin/mokemoke.data /out/web.new/
cp /out/wasm/icons/64x64/mokemoke.png /out/web.new/mokemoke.png
# Pre-compressed beside the originals, for servers that serve .br and .gz
# as they are (nginx's gzip_static and brotli_static, Caddy's precompressed).
for f in /out/web.new/*.wasm /out/web.new/*.js /out/web.new/*.data /out/web.new/*.html; do
  gzip -9 -k -n "$f"
  brotli -q 11 -k "$f"
done
rm -rf /out/web
mv /out/web.new /out/web
# The benchmark's floors, only when asked, beside the folder (in /out/floors).
if [[ ${MOKEMOKE_WEB_FLOORS:-0} == 1 ]]; then
  stage "the benchmark's floor pages"
  /src/bench/web/build-floors.sh "$qtbase" /out "$jobs"
fi
stage "done"
