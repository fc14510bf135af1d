#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# What the program costs while it sits idle: processor time over 10 s once it
# has settled (SETTLE seconds after start, default 5), as a share of one core,
# for the program itself and for the sound server that serves its stream (a
# private PulseAudio with a null sink loaded with norewinds=1). Measured
# against a bare Qt window of the same size (which has no stream: its server
# figure is the server's own idle cost) and, on the side, the bare window with
# a bare SDL output of 512-frame blocks. The three take turns, RUNS times
# (default 5); the figures are medians. "stream" tells, after each interval,
# whether the program's stream at the server was playing or corked (paused).
#
# Usage: bench/idlecost.sh [build folder] [build folder of the program]
#   (as in bench/window_mapped.sh). SDL_AUDIODRIVER=dummy measures the
#   program on SDL's dummy output instead, with no stream at the server.
#   CLICK=1 clicks each window once as soon as it is shown, so that SETTLE
#   counts from the last sound rather than from the start.
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
program_build=${2:-$build}
runs=${RUNS:-5}
settle=${SETTLE:-5}
interval=10

bench_prepare "$build" "$program_build" floor_window floor_beep
bench_start_display
bench_start_sound_server

names=(program floor beep)
declare -A command=([program]=$bench_program [floor]=$bench_tools/floor_window [beep]=$bench_tools/floor_beep)
declare -A own server total streams
threads=
stream_state() {
  local corked
  corked=$(pactl list sink-inputs | awk -F': ' '/Corked:/ { print $2 }' | paste -sd, -)
  case $corked in
    "") echo none ;;
    *yes*) echo corked ;;
    *) echo playing ;;
  esac
}
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    "${command[$name]}" >"$bench_scratch/$name.log" 2>&1 &
    pid=$!
    bench_pids+=($pid)
    if [[ -n ${CLICK:-} ]]; then
      window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
      xdotool mousemove --window "$window" 150 100 click 1
    fi
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "idlecost: $name ended early:" >&2; cat "$bench_scratch/$name.log" >&2; exit 1; }
    p0=$(bench_cpu_ns "$pid") s0=$(bench_cpu_ns "$bench_server")
    sleep "$interval"
    p1=$(bench_cpu_ns "$pid") s1=$(bench_cpu_ns "$bench_server")
    streams[$name]+="$(stream_state) "
    if [[ $name == program ]]; then
      threads=$(for task in /proc/"$pid"/task/*; do
        printf '    %-18s %8.1f ms\n' "$(cat "$task/comm")" "$(awk '{ print $1 / 1e6 }' "$task/schedstat")"
      done)
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    percent() { awk -v ns="$1" -v s="$interval" 'BEGIN { printf "%.3f", ns / 1e9 / s * 100 }'; }
    own[$name]+="$(percent $((p1 - p0))) "
    server[$name]+="$(percent $((s1 - s0))) "
    total[$name]+="$(percent $((p1 - p0 + s1 - s0))) "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | bench_median; }
floor_total=$(median "${total[floor]}")
echo "idle cost over ${interval} s, ${settle} s after ${CLICK:+a click soon after }start, median of $runs runs (% of one core):"
printf '  %-28s %8s %8s %8s %7s  %s\n' "" "itself" "server" "total" "ratio" "stream"
for name in "${names[@]}"; do
  label=${name/program/the program}
  label=${label/beep/bare window + SDL output}
  label=${label/floor/bare Qt window (floor)}
  t=$(median "${total[$name]}")
  printf '  %-28s %8.2f %8.2f %8.2f %7s  %s\n' "$label" "$(median "${own[$name]}")" \
    "$(median "${server[$name]}")" "$t" "$(bench_ratio "$t" "$floor_total")" "${streams[$name]}"
done
# The server costs something with no stream at all (the floor's figure): what
# the program adds to it is what its stream costs.
awk -v own="$(median "${own[program]}")" -v server="$(median "${server[program]}")" \
  -v idle="$(median "${server[floor]}")" 'BEGIN {
    printf "  the program itself and its stream at the server (server above its idle cost): %.2f %%\n",
           own + server - idle }'
echo "  each run, itself + server:"
for name in "${names[@]}"; do
  read -ra o <<<"${own[$name]}"
  read -ra s <<<"${server[$name]}"
  line=
  for i in "${!o[@]}"; do line+=" ${o[i]}+${s[i]}"; done
  echo "    $name:$line"
done
echo "processor time by thread of the program since its start (last run):"
echo "$threads"
