#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The story's browser page beside its floors, in one run, in Debian's
# Chromium (headless, driven by playwright-core): first picture, click to
# canvas and click to sound against a bare Qt-for-WebAssembly page built the
# same way (bench/web/floorpage.cpp) and a bare Web Audio page
# (bench/web/sound.html); the first click's sound beside Chromium's own start
# of audio (the bare page's first sound). Also the folder's size raw, gzip and
# brotli: what a reader's browser takes. Chromium plays into a private
# PulseAudio server's null sink, as on a desktop.
#
# Usage: bench/web_page.sh [OUT]   (default build/web-build)
#   Builds the page and its floors with tools/web-build.sh OUT (with
#   MOKEMOKE_WEB_FLOORS=1; MOKEMOKE_WEB_CACHE as for that script), unless
#   NO_BUILD=1 and OUT already holds them. RUNS (default 15) rounds of the
#   three pages; CLICKS (default 6) clicks on each; TRACE=1 prints what each
#   page saw.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
out=$(realpath -m "${1:-$bench_root/build/web-build}")

if [[ ${NO_BUILD:-0} != 1 || ! -f $out/floors/qt/index.html ]]; then
  MOKEMOKE_WEB_FLOORS=1 "$bench_root/tools/web-build.sh" "$out" >"$bench_scratch/web-build.log" 2>&1 ||
    { cat "$bench_scratch/web-build.log" >&2; exit 1; }
fi
for tool in chromium node npm pulseaudio; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is not installed (tools/install-deps.sh --test)" >&2; exit 1; }
done
[[ -d $bench_root/tests/web/node_modules/playwright-core ]] ||
  (cd "$bench_root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)

# What a browser takes: every file of the folder, raw or as its .gz and .br
# (a file with none is taken raw).
sizes() {
  local folder=$1 f raw=0 gz=0 br=0 size
  printf '  %-22s %12s %12s %12s\n' file raw "gzip -9" "brotli -q 11"
  for f in "$folder"/*; do
    [[ $f == *.gz || $f == *.br ]] && continue
    size=$(stat -c %s "$f")
    local z=$size b=$size
    [[ -f $f.gz ]] && z=$(stat -c %s "$f.gz")
    [[ -f $f.br ]] && b=$(stat -c %s "$f.br")
    printf '  %-22s %12d %12d %12d\n' "$(basename "$f")" "$size" "$z" "$b"
    raw=$((raw + size)) gz=$((gz + z)) br=$((br + b))
  done
  printf '  %-22s %12d %12d %12d\n' "the whole transfer" "$raw" "$gz" "$br"
}
echo "the page's folder ($out/web), bytes (goal: ≤ 4 MB compressed):"
sizes "$out/web"
echo "the bare Qt page's folder, bytes:"
sizes "$out/floors/qt"

bench_start_sound_server
node "$bench_root/bench/web/pagebench.mjs" "$out/web" "$out/floors/qt" "$out/floors/sound" "$out/wasm/bin/cg"
