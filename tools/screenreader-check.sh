#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Lets a real screen reader, Orca, read the story: Orca and the program on a
# private X display and private session and accessibility buses, three clicks
# and the caption history opened, then prints what Orca said (from its debug
# log). Installs Orca besides the test tools (tools/install-deps.sh
# --screenreader); builds the program in the tests' build folder (default
# ./build/test, or the first argument) and stops everything it started when it
# ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/test}")
title=もけもけねふ
"$root/tools/install-deps.sh" --test --screenreader
cmake -S "$root" -B "$build" -DBUILD_TESTING=ON -DMOKEMOKE_BUILD_BENCH=ON -DMOKEMOKE_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target mokemoke story_assets

scratch=$(mktemp -d /tmp/mokemoke-orca.XXXXXX)
groups=()
pids=()
cleanup() {
  # Each was started in a process group of its own, with what it started;
  # the display goes last.
  for g in "${groups[@]}"; do kill -- "-$g" 2>/dev/null || true; done
  sleep 0.5
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
started() { setsid "$@" >>"$scratch/log.txt" 2>&1 & groups=("$!" "${groups[@]}"); }

source "$root/tools/lib/privateservers.sh"
start_private_xvfb "$scratch/xvfb.log" || did_not_start screenreader-check "the private X display" "$scratch/xvfb.log"
export DISPLAY=$private_display

# Nothing of the user's own session: home, settings and buses are the run's own.
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
start_private_session_bus "$scratch" || did_not_start screenreader-check "the private session bus" "$scratch/dbus.log"
started /usr/libexec/at-spi-bus-launcher --launch-immediately
sleep 1
started orca --debug-file="$scratch/orca-debug.out"
# Orca says "Screen reader on." when it is ready.
for _ in $(seq 200); do grep -q "SPEECH OUTPUT" "$scratch/orca-debug.out" 2>/dev/null && break; sleep 0.1; done

cp "$build/bin/mokemoke" "$scratch/"
cp -r "$build/bin/cg" "$build/bin/dat" "$scratch/"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy started "$scratch/mokemoke"
window=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
# Time for Orca to read out each step before the next.
sleep 3
for _ in 1 2 3; do
  xdotool mousemove --window "$window" 150 100 click 1
  sleep 2.5
done
xdotool key --window "$window" Up
sleep 2.5
# Orca 43 writes 'text'{…}, Orca 48 'text' {…}.
sed -n "s/.*SPEECH OUTPUT: '\\(.*\\)' *{.*/\\1/p" "$scratch/orca-debug.out"
