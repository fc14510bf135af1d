#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Start-up: the time from starting the program to its window being mapped on a
# private Xvfb display, against a bare Qt window of the same size measured in
# the same run (and, on the side, the bare window with a bare SDL output opened
# before it). The programs take turns, RUNS times each after one warm-up run
# that is not counted; the figures are medians. Sound goes to a private
# PulseAudio server, as it would on a desktop.
#
# Usage: bench/window_mapped.sh [build folder] [build folder of the program]
#   The first folder (default: build/test) gets the bench's own tools; the program
#   measured is the one in the second (default: the first), e.g. another
#   branch's build. RUNS (default 5) sets the number of runs.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
program_build=${2:-$build}
runs=${RUNS:-5}

bench_prepare "$build" "$program_build" floor_window floor_beep mapped_probe
bench_start_display
bench_start_sound_server

names=(program floor beep)
declare -A command=([program]=$bench_program [floor]=$bench_tools/floor_window [beep]=$bench_tools/floor_beep)
declare -A figures
for run in $(seq 0 "$runs"); do
  for name in "${names[@]}"; do
    ms=$("$bench_tools/mapped_probe" "$DISPLAY" "${command[$name]}")
    ((run > 0)) && figures[$name]+="$ms "
  done
done

median() { tr ' ' '\n' <<<"${figures[$1]}" | grep . | bench_median; }
floor=$(median floor)
echo "window mapped after start, median of $runs runs (ms), with each run's figure:"
printf '  %-28s %8s %6s   %s\n' "" "ms" "ratio" "runs"
for name in "${names[@]}"; do
  label=${name/program/the program}
  label=${label/beep/bare window + SDL output}
  label=${label/floor/bare Qt window (floor)}
  m=$(median "$name")
  printf '  %-28s %8.1f %6s   %s\n' "$label" "$m" "$(bench_ratio "$m" "$floor")" "${figures[$name]}"
done
