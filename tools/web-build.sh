#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The story for the browser: a static folder (index.html, the program as
# WebAssembly, its pictures, sounds and data) that any static web server can
# host. Debian 13's emscripten builds it, in a Debian 13 root made once with
# debootstrap and kept in the cache (Debian 12's emscripten is too old for
# Qt 6.8); SDL2 and qtbase are built for WebAssembly from Debian's source
# packages once, into the same cache, named by versions and options.
#
# Usage: tools/web-build.sh [OUT]   (the folder lands in OUT/web; build/web by default)
#        tools/web-build.sh --suites [OUT]   (the suites that need no Qt, built in
#        OUT/suites and run under Node.js: tools/web/suites.sh)
# Environment: MOKEMOKE_WEB_CACHE (default ~/.cache/mokemoke-web),
#              MOKEMOKE_WEB_JOBS (default: every core),
#              MOKEMOKE_WEB_FLOORS=1 also builds the benchmark's floor pages
#              into OUT/floors (bench/web_page.sh).
# Needs root (through sudo when not root) and debootstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)
what=page
[[ ${1:-} == --suites ]] && { what=--suites; shift; }
out=$(realpath -m "${1:-build/web-build}")

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=http_proxy,https_proxy,MOKEMOKE_WEB_CACHE,MOKEMOKE_WEB_JOBS,MOKEMOKE_WEB_FLOORS "$0" "$@"
fi
command -v debootstrap >/dev/null || tools/install-deps.sh --test >/dev/null

cache=$(realpath -m "${MOKEMOKE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mokemoke-web}")
fs=$cache/debian13
mkdir -p "$cache/libs" "$out"

d13_release_name=web
source tools/lib/debian13root.sh
trap 'd13_release' EXIT
trap 'exit 130' INT TERM

start=$SECONDS
if [[ ! -x $fs/usr/bin/apt-get ]]; then
  # Made beside and renamed into place: an interrupted debootstrap leaves no
  # root that a later run would take for a whole one.
  rm -rf --one-file-system "$fs.new"
  d13_make "$fs.new" "$cache/debootstrap.log"
  mv -T "$fs.new" "$fs"
  echo "== web: the Debian 13 root took $((SECONDS - start)) s"
fi
d13_mount "$fs"
d13_bind "$checkout" "$fs/src"
d13_bind "$cache/libs" "$fs/cache"
d13_bind "$out" "$fs/out"
d13_inside env MOKEMOKE_WEB_JOBS="${MOKEMOKE_WEB_JOBS:-$(nproc)}" MOKEMOKE_WEB_FLOORS="${MOKEMOKE_WEB_FLOORS:-0}" \
  /src/tools/web/inside.sh "$what"
echo "== web: $out ($what, $((SECONDS - start)) s)"
