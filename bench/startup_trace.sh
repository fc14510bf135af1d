#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Start-up by phase: the program's own timestamps (MOKEMOKE_STARTUP_TRACE)
# on a private Xvfb display and PulseAudio server, RUNS times (default 7) after
# one warm-up run; for each phase the median of the milliseconds since exec at
# its end. Each run is stopped once its first frame is flushed.
#
# Usage: bench/startup_trace.sh [build folder] [build folder of the program]
set -euo pipefail
. "$(dirname "$0")/benchenv.sh"
build=${1:-build/test}
program_build=${2:-$build}
runs=${RUNS:-7}

bench_prepare "$build" "$program_build" mapped_probe
bench_start_display
bench_start_sound_server

declare -A figures
phases=()
for run in $(seq 0 "$runs"); do
  log=$bench_scratch/trace.$run
  # The moment of the start, to the microsecond, without a process of its own.
  MOKEMOKE_STARTUP_TRACE=$EPOCHREALTIME "$bench_program" 2>"$log" &
  pid=$!
  for _ in $(seq 300); do grep -q 'first frame flushed' "$log" && break; sleep 0.01; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ((run > 0)) || continue
  while read -r _ ms phase; do
    [[ -v "figures[$phase]" ]] || phases+=("$phase")
    figures[$phase]+="$ms "
  done < <(grep '^startup: ' "$log")
done

echo "start-up by phase, ms since exec at each phase's end, median of $runs runs:"
for phase in "${phases[@]}"; do
  printf '  %8s  %s\n' "$(tr ' ' '\n' <<<"${figures[$phase]}" | grep . | bench_median)" "$phase"
done
