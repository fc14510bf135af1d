#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Takes docs/screenshot.png: the story window a few clicks in, a caption line
# over its picture. Builds what it needs in the tests' build folder (default
# ./build/test, or the first argument), shows the program on a private X
# display with its sound going nowhere, and stops everything it started when it
# ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/test}")
out=$root/docs/screenshot.png
# Step 17: "レンガを見てごらん。" under the picture of the brick.
clicks=17
title=もけもけねふ

# Xvfb and xdotool come with the test tools; the grabber is built with the
# tests, so the folder is configured just as test.sh configures it.
"$root/tools/install-deps.sh" --test
cmake -S "$root" -B "$build" -DBUILD_TESTING=ON -DMOKEMOKE_BUILD_BENCH=ON -DMOKEMOKE_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target mokemoke story_assets windowshot

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || continue
    # Give it two seconds to go, then make it.
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

display_number=$((90 + RANDOM % 400))
while [[ -e /tmp/.X11-unix/X$display_number ]]; do display_number=$((display_number + 1)); done
export DISPLAY=:$display_number
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$display_number ]] && break
  sleep 0.1
done

SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$build/bin/mokemoke" >/dev/null 2>&1 &
app=$!
pids=("$app" "${pids[@]}")  # the program goes before its display
window=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)

for _ in $(seq "$clicks"); do
  xdotool mousemove --window "$window" 150 100 click 1
  sleep 0.15
done
# The picture follows at the next frame, a tenth of a second later.
sleep 0.5

mkdir -p "$(dirname "$out")"
"$build/tools/windowshot" "$DISPLAY" "$title" "$out"
echo "Wrote $out"
