#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Click to sound: from a click on the window (through the X server's test
# extension) to the first samples that are not silent on the monitor of the
# private PulseAudio server's null sink, read in 10 ms fragments and placed on
# the monotonic clock. Three kinds of click in each run of the program:
#   first    0.4 s after the window is mapped
#   running  three clicks 0.3 s apart, while the output plays
#   resting  two clicks, each REST seconds (default 5) after the one before:
#            an output that rests in silence has gone to rest by then
# Measured against the bare Qt window with a bare SDL output that beeps on a
# press, in the same run; the two take turns, RUNS times (default 5); the
# figures are medians over all clicks of a kind. On the side, one run each with
# the sink loaded without norewinds=1, first click only.
#
# Usage: bench/click_sound.sh [build folder] [build folder of the program]
#   (as in bench/window_mapped.sh). TRACE=1 shows where sound came around
#   each click.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
program_build=${2:-$build}
runs=${RUNS:-5}
rest=${REST:-5}

bench_prepare "$build" "$program_build" floor_beep clicksound_probe
bench_start_display
bench_start_sound_server

names=(program beep)
declare -A command=([program]=$bench_program [beep]=$bench_tools/floor_beep)
declare -A figures  # by "name kind": the milliseconds of each click
declare -A missed   # by "name kind": clicks not heard or that came while a sound played
probe() {  # label name sink [options]: one run of the program, its figures kept under the label
  local label=$1 name=$2 sink=$3
  shift 3
  local kind ms
  while read -r kind ms; do
    if [[ $ms =~ ^[0-9.]+$ ]]; then figures["$label $kind"]+="$ms "
    else missed["$label $kind"]+="$ms "; fi
  done < <("$bench_tools/clicksound_probe" "$DISPLAY" "$sink" "${command[$name]}" "--rest=$rest" ${TRACE:+--trace} "$@")
}
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do probe "$name" "$name" "$BENCH_SINK"; done
done
# A new stream connects to the default sink.
pactl set-default-sink "$BENCH_REWIND_SINK"
for name in "${names[@]}"; do probe "$name-rewinds" "$name" "$BENCH_REWIND_SINK" --running=0 --resting=0; done
pactl set-default-sink "$BENCH_SINK"

median() { tr ' ' '\n' <<<"${figures[$1]:-}" | grep . | bench_median; }
echo "click to sound at the sound server, medians over $runs runs (ms), with each click's figure:"
printf '  %-34s %9s %13s %6s\n' "" "program" "bare SDL out" "ratio"
for kind in first running resting; do
  p=$(bench_round "$(median "program $kind")") b=$(bench_round "$(median "beep $kind")")
  printf '  %-34s %9s %13s %6s\n' "$kind click" "$p" "$b" "$(bench_ratio "$p" "$b")"
done
echo "  each click (program | bare SDL output):"
for kind in first running resting; do
  echo "    $kind: ${figures["program $kind"]:-}| ${figures["beep $kind"]:-}"
done
for key in "${!missed[@]}"; do echo "    $key not measured: ${missed[$key]}"; done
echo "side figure, one run, first click, sink loaded without norewinds=1 (ms):"
side() { local f=${figures["$1-rewinds first"]:-none}; echo "${f% }"; }
echo "  program $(side program), bare SDL output $(side beep)"
