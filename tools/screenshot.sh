#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Takes the pictures in docs/: the story window a few clicks in, a caption
# line under its picture, at 1x (screenshot.png), at 2x (screenshot-2x.png)
# and full screen on a 1024 x 768 screen (screenshot-fullscreen.png), and the
# caption history opened over the picture at 2x and 1x (screenshot-history.png,
# screenshot-history-1x.png), and the list of keys (F1) at 2x
# (screenshot-keys.png), and the reset question (Enter) on a desktop scaled
# by 2 (screenshot-box-2x.png), for its icon; screenshot-history-before.png
# is the history as it was before it lay over the picture, kept for
# comparison. Builds what it needs in the tests' build folder (default ./build/test, or the first
# argument), shows the program on a private X display with its sound going
# nowhere and its settings in a folder of their own, and stops everything it
# started when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/test}")
docs=$root/docs
# Step 17: "レンガを見てごらん。" under the picture of the brick.
clicks=17
title=もけもけねふ

# Xvfb and xdotool come with the test tools; the grabber is built with the
# tests, so the folder is configured just as test.sh configures it.
"$root/tools/install-deps.sh" --test
cmake -S "$root" -B "$build" -DBUILD_TESTING=ON -DMOKEMOKE_BUILD_BENCH=ON -DMOKEMOKE_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target mokemoke story_assets windowshot

pids=()
config=$(mktemp -d /tmp/mokemoke-screenshot.XXXXXX)
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || continue
    # Give it two seconds to go, then make it.
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$config"
}
trap cleanup EXIT

source "$root/tools/lib/privateservers.sh"
start_private_xvfb "$config/xvfb.log" || did_not_start screenshot.sh "the private X display" "$config/xvfb.log"
export DISPLAY=$private_display

# The zoom is the program's only setting: written here, never the user's.
export XDG_CONFIG_HOME=$config
mkdir -p "$config/mokemoke" "$docs"

# Starts the program at a zoom, clicks it to the step, and saves its window;
# with "full", presses F11 first; with "history", opens the caption history.
shoot() {
  local zoom=$1 out=$2 full=${3:-}
  printf '[window]\nzoom=%s\n' "$zoom" >"$config/mokemoke/mokemoke.conf"
  SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$build/bin/mokemoke" >/dev/null 2>&1 &
  local app=$!
  pids=("$app" "${pids[@]}")  # the program goes before its display
  local window
  window=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  # The window takes its zoomed size and place at once; let it settle.
  sleep 0.3
  for _ in $(seq "$clicks"); do
    xdotool mousemove --window "$window" 150 100 click 1
    sleep 0.15
  done
  if [[ $full == full ]]; then
    xdotool windowfocus --sync "$window" key F11
  fi
  if [[ $full == history ]]; then
    xdotool windowfocus --sync "$window" key Up
  fi
  if [[ $full == keys ]]; then
    xdotool windowfocus --sync "$window" key F1
  fi
  # The picture follows at the next frame, a tenth of a second later.
  sleep 0.5
  "$build/tools/windowshot" "$DISPLAY" "$title" "$out"
  echo "Wrote $out"
  kill "$app"
  wait "$app" 2>/dev/null || true
}

# The reset question (Enter) on a desktop scaled by 2: the box, whose title
# is its own, with its icon in the screen's pixels.
shoot_box() {
  local out=$1
  printf '[window]\nzoom=1\n' >"$config/mokemoke/mokemoke.conf"
  SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$build/bin/mokemoke" >/dev/null 2>&1 &
  local app=$!
  pids=("$app" "${pids[@]}")
  local window
  window=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  # Enter counts once the picture has been on screen for 0.4 s.
  sleep 1
  xdotool windowfocus --sync "$window" key Return
  # windowshot waits for the box; it is laid out before it is shown.
  "$build/tools/windowshot" "$DISPLAY" 確認 "$out"
  echo "Wrote $out"
  kill "$app"
  wait "$app" 2>/dev/null || true
}

shoot 1 "$docs/screenshot.png"
shoot 2 "$docs/screenshot-2x.png"
shoot 1 "$docs/screenshot-fullscreen.png" full
shoot 2 "$docs/screenshot-history.png" history
shoot 1 "$docs/screenshot-history-1x.png" history
shoot 2 "$docs/screenshot-keys.png" keys
shoot_box "$docs/screenshot-box-2x.png"
