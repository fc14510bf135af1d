#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Measures what the running program costs while it sits idle: processor time
# over 10 s after start-up, from /proc, as a share of one core. The program
# runs on a private Xvfb display with sound going to SDL's dummy output.
#
# Usage: tools/idlecost.sh [build folder]   (default: build/run, where run.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/run}
program=$build/bin/mokemoke
[[ -x $program ]] || { echo "idlecost: build the program first ($program)" >&2; exit 1; }

display_number=$((500 + RANDOM % 400))
while [[ -e /tmp/.X11-unix/X$display_number ]]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=
trap 'kill $pid $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display_number ]] && break; sleep 0.1; done

DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$program" >/dev/null 2>&1 &
pid=$!
sleep 2  # start-up: reading the story's files and opening the window

# Nanoseconds on a processor, summed over the program's threads (the mixer's
# audio thread included): finer than the scheduler's ticks.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
threads() {
  for task in /proc/"$pid"/task/*; do
    printf '  %-18s %8.1f ms\n' "$(cat "$task/comm")" "$(awk '{ print $1 / 1e6 }' "$task/schedstat")"
  done
}
start=$(cpu_ns)
sleep 10
end=$(cpu_ns)
awk -v used=$((end - start)) 'BEGIN { printf "idle cost: %.2f %% of one core over 10 s\n", used / 1e9 / 10 * 100 }'
echo "processor time by thread since start:"
threads
