#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Click to screen and click to sound: from a click on the window (through the
# X server's test extension) to the first change of the window's pixels, and
# to the first samples that are not silent on the monitor of a private sound
# server's null sink, read in 10 ms fragments and placed on the monotonic
# clock. The kinds of click in each run of a program:
#   first    0.4 s after the window is mapped
#   running  three clicks 0.3 s apart, while the output plays
#   resting  a click REST seconds (default 5) after the one before
#   0.6 s, 2 s  PACED clicks (default 8) at a reader's pace, in runs of their own
# on a private PulseAudio server and then, where it is installed, on a private
# PipeWire server (with its PulseAudio layer). Measured against a bare SDL
# output that beeps on a press (the floor; on PipeWire once through each of
# SDL's two backends for it), in the same run; all take turns, RUNS times
# (default 3); the figures are medians (and 10th–90th percentiles) over all
# clicks of a kind.
#
# Usage: bench/click_sound.sh [build folder] [NAME=build folder of a program ...]
#   With no program given, the program of the build folder is measured as
#   "program". Builds of older versions can be measured beside it, e.g.
#   bench/click_sound.sh build/test now=build/test before=/tmp/old/build
#   SERVERS="pulseaudio" measures one server only; TRACE=1 shows where sound
#   came around each click.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
shift || true
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=("program=$build")
runs=${RUNS:-3}
rest=${REST:-5}
paced=${PACED:-8}
servers=${SERVERS:-pulseaudio pipewire}

bench_prepare "$build" "${programs[0]#*=}" floor_beep clicksound_probe
bench_stage_programs "${programs[@]}"
bench_start_display

declare -A figures  # by "server name kind": the milliseconds of each click
declare -A missed   # by "server name kind": clicks not heard or not seen, or that came while a sound played
# probe SERVER NAME DRIVER [options]: one run of a program; DRIVER is SDL's
# audio driver for it, or "" for its own choice.
probe() {
  local server=$1 name=$2 driver=$3 program=${bench_command[$2]:-$bench_tools/floor_beep}
  shift 3
  local kind ms pace=""
  for option in "$@"; do [[ $option == --pace=* ]] && pace=" ${option#--pace=} s"; done
  while read -r kind ms; do
    [[ $kind == first || $kind == running || $kind == resting ]] || kind="$kind$pace"
    if [[ $ms =~ ^[0-9.]+$ ]]; then figures["$server $name $kind"]+="$ms "
    else missed["$server $name $kind"]+="$ms "; fi
  done < <(env ${driver:+SDL_AUDIODRIVER=$driver} "$bench_tools/clicksound_probe" "$DISPLAY" "$BENCH_SINK" \
             "$program" "--rest=$rest" ${TRACE:+--trace} "$@")
}
# Every program and floor of a server, three runs of the probe each.
measure() {
  local server=$1
  shift
  local entry name driver
  for _ in $(seq "$runs"); do
    for entry in "$@"; do
      name=${entry%%:*} driver=${entry#*:}
      probe "$server" "$name" "$driver" --running=3 --resting=1
      probe "$server" "$name" "$driver" --running=0 --resting=0 "--paced=$paced" --pace=0.6
      probe "$server" "$name" "$driver" --running=0 --resting=0 "--paced=$paced" --pace=2
    done
  done
}

# The 10th, 50th and 90th percentiles of the numbers on standard input.
percentiles() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    p10 = v[int((NR - 1) * 0.1) + 1]; p90 = v[int((NR - 1) * 0.9 + 0.5) + 1]
    if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f (%.1f-%.1f)", m, p10, p90 }'
}
table() {  # server, then the names of its columns
  local server=$1
  shift
  printf '  %-20s' ""
  for name in "$@"; do printf ' %-22s' "$name"; done
  echo
  for kind in first running resting "screen 0.6 s" "paced 0.6 s" "screen 2 s" "paced 2 s"; do
    printf '  %-20s' "${kind/paced/sound}"
    for name in "$@"; do
      printf ' %-22s' "$(tr ' ' '\n' <<<"${figures["$server $name $kind"]:-}" | grep . | percentiles)"
    done
    echo
  done
}

columns=()
for name in "${bench_names[@]}"; do columns+=("$name:"); done
for server in $servers; do
  case $server in
    pulseaudio)
      bench_start_sound_server
      measure pulseaudio "${columns[@]}" "bare SDL:pulseaudio"
      bench_stop_sound_server
      heads=("${bench_names[@]}" "bare SDL")
      ;;
    pipewire)
      bench_start_pipewire || { echo "bench: PipeWire is not installed; its figures are left out"; continue; }
      measure pipewire "${columns[@]}" "bare SDL pipewire:pipewire" "bare SDL pulse:pulseaudio"
      heads=("${bench_names[@]}" "bare SDL pipewire" "bare SDL pulse")
      ;;
    *) echo "bench: unknown server $server" >&2; exit 2 ;;
  esac
  echo "on $server: click to screen and to sound, ms, median (10th-90th percentile), $runs runs:"
  table "$server" "${heads[@]}"
done
# The floor's window never changes: its screen figures are not missed.
for key in "${!missed[@]}"; do
  [[ $key == *"bare SDL"*screen* ]] || echo "  $key not measured: ${missed[$key]}"
done
