#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The browser page's floors (bench/web_page.sh), built inside the page's
# Debian 13 root by tools/web/inside.sh when MOKEMOKE_WEB_FLOORS=1: the bare
# Qt page (bench/web/floorpage.cpp) with the same Qt, the same qt-cmake
# options and build type and the same index.html as the program's page, and
# the bare Web Audio page. Each lands in a folder of its own under
# OUT/floors, pre-compressed as the page's folder is; nothing goes into the
# page's own folder.
#
# Usage: build-floors.sh QTBASE OUT JOBS   (inside the root: /src is the checkout)
set -euo pipefail
qtbase=$1 out=$2 jobs=$3

"$qtbase"/bin/qt-cmake -S /src/bench/web -B "$out/floor-wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DFLOOR_PICTURES="$out/wasm/bin/cg" >/dev/null
cmake --build "$out/floor-wasm" --target floor_page --parallel "$jobs"

rm -rf "$out/floors.new"
mkdir -p "$out/floors.new/qt" "$out/floors.new/sound"
cp "$out/floor-wasm/floor_page.js" "$out/floor-wasm/floor_page.wasm" "$out/floor-wasm/floor_page.data" \
  "$out/floors.new/qt/"
cp "$out/wasm/icons/64x64/mokemoke.png" "$out/floors.new/qt/"
# The program's own page, loading the floor's module instead.
sed -e 's/mokemoke\.js/floor_page.js/; s/mokemoke_entry/floor_page_entry/' /src/packaging/web/index.html \
  >"$out/floors.new/qt/index.html"
cp /src/bench/web/sound.html "$out/floors.new/sound/index.html"
for f in "$out"/floors.new/*/*; do
  [[ $f == *.png ]] && continue  # as the page's icon: already compressed
  gzip -9 -k -n "$f"
  brotli -q 11 -k "$f"
done
rm -rf "$out/floors"
mv "$out/floors.new" "$out/floors"
