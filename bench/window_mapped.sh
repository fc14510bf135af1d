#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Start-up: from starting the program to its window being mapped on a private
# Xvfb display, to its first picture (cg/00.bmp) being on screen pixel for
# pixel, and its resident memory at that moment; against a bare Qt window of
# the same size showing the same picture (the floor), measured in the same run.
# On the side, the window mapped of the bare window with a bare SDL output
# opened before it. The programs take turns, RUNS times each after one warm-up
# round that is not counted; the figures are medians. Sound goes to a private
# PulseAudio server, as it would on a desktop.
#
# Usage: bench/window_mapped.sh [build folder] [build folder of the program]
#        bench/window_mapped.sh [build folder] NAME=build folder ...
#   The first folder (default: build/test) gets the bench's own tools; the
#   program measured is the one in the second (default: the first), e.g.
#   another branch's build. Several programs can be measured side by side, e.g.
#   bench/window_mapped.sh build/rel before=/tmp/old/build after=build/rel
#   RUNS (default 7) sets the number of runs.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
shift || true
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=("$build")
[[ ${#programs[@]} -eq 1 && ${programs[0]} != *=* ]] && programs=("program=${programs[0]}")
runs=${RUNS:-7}

bench_prepare "$build" "${programs[0]#*=}" floor_window floor_beep mapped_probe
bench_stage_programs "${programs[@]}"
# The floor shows the first program's first picture, and every program is
# watched for that same picture.
picture=$bench_scratch/${bench_names[0]}/cg/00.bmp
bench_start_display
bench_start_sound_server

declare -A mapped shown rss
for run in $(seq 0 "$runs"); do
  for name in floor "${bench_names[@]}" beep; do
    case $name in
      floor) figures=$("$bench_tools/mapped_probe" "$DISPLAY" "--picture=$picture" "$bench_tools/floor_window" "$picture") ;;
      beep) figures=$("$bench_tools/mapped_probe" "$DISPLAY" "$bench_tools/floor_beep") ;;
      *) figures=$("$bench_tools/mapped_probe" "$DISPLAY" "--picture=$picture" "${bench_command[$name]}") ;;
    esac
    ((run > 0)) || continue
    read -r ms picture_ms kb <<<"$figures"
    mapped[$name]+="$ms "
    [[ -n ${picture_ms:-} ]] && shown[$name]+="$picture_ms " rss[$name]+="$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }') "
  done
done

median() { tr ' ' '\n' <<<"$1" | { grep . || true; } | bench_median; }
echo "start-up on a private Xvfb, median of $runs runs, with the ratio to the bare Qt window (the floor):"
printf '  %-26s' ""
for name in floor "${bench_names[@]}" beep; do
  label=${name/#floor/bare Qt window}
  label=${label/#beep/bare + SDL output}
  printf ' %18s' "$label"
done
echo
row() {  # label, then the name of the array
  local label=$1 floor m name
  local -n of=$2
  floor=$(median "${of[floor]:-}")
  printf '  %-26s' "$label"
  for name in floor "${bench_names[@]}" beep; do
    m=$(median "${of[$name]:-}")
    if [[ $name == floor || $m == - ]]; then printf ' %18s' "$(bench_round "$m")"
    else printf ' %18s' "$(bench_round "$m") ($(bench_ratio "$m" "$floor")x)"; fi
  done
  echo
}
row "window mapped (ms)" mapped
row "first picture (ms)" shown
row "RSS at first picture (MB)" rss
echo "each run's figures (mapped / first picture ms):"
for name in floor "${bench_names[@]}" beep; do
  printf '  %-16s %s / %s\n' "$name" "${mapped[$name]}" "${shown[$name]:--}"
done
