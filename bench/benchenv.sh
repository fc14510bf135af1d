# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Sourced by the scripts in bench/. Gives each run its own X display (Xvfb)
# and its own PulseAudio server (a null sink, a private runtime folder),
# started by tools/lib/privateservers.sh as for the tests, stages
# the program to measure in a scratch folder, and stops everything it started
# when the script ends, whatever happens. Needs nothing running beforehand: no
# display, no sound server, root or not.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_scratch=$(mktemp -d /tmp/mokemoke-bench.XXXXXX)
bench_pids=()
bench_cleanup() {
  # Newest first: the programs before the servers they use.
  local i
  for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do kill "${bench_pids[i]}" 2>/dev/null || true; done
  for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do wait "${bench_pids[i]}" 2>/dev/null || true; done
  rm -rf "$bench_scratch"
}
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

# The sink the program plays into: loaded with norewinds=1. Without it a null
# sink plays a newly connected stream only about a second after it connects.
BENCH_SINK=bench_sink
# The same without norewinds=1, for the figure that shows that difference.
BENCH_REWIND_SINK=bench_rewinds

# bench_prepare BUILD PROGRAM_BUILD TARGET...
# Builds the bench's own tools in BUILD (and the program, when it is measured
# from BUILD too) and copies the program with its story into the scratch folder.
# Sets: bench_tools (the folder of the bench's programs), bench_program.
bench_prepare() {
  local build=$1 program_build=$2
  shift 2
  "$bench_root/tools/install-deps.sh" --test
  [[ -f $build/CMakeCache.txt ]] ||
    cmake -S "$bench_root" -B "$build" -DBUILD_TESTING=ON -DMOKEMOKE_BUILD_BENCH=ON >/dev/null
  local targets=("$@")
  [[ $(realpath "$program_build") == $(realpath "$build") ]] && targets+=(mokemoke story_assets)
  cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" >"$bench_scratch/build.log" 2>&1 ||
    { cat "$bench_scratch/build.log" >&2; exit 1; }
  bench_tools=$(realpath "$build/bench")

  local staged=$program_build/bin
  [[ -x $staged/mokemoke ]] || { echo "bench: no program at $staged/mokemoke" >&2; exit 1; }
  # The program reads its story beside its executable and may write there.
  mkdir -p "$bench_scratch/program"
  cp -r "$staged/mokemoke" "$staged/cg" "$staged/dat" "$bench_scratch/program/"
  bench_program=$bench_scratch/program/mokemoke
}

# bench_stage_programs NAME=BUILD...
# Copies each named build's program with its story into a scratch folder of
# its own (it reads the story beside its executable and may write there).
# Sets: bench_names (in the order given), bench_command[NAME] (its executable).
bench_stage_programs() {
  local entry name folder
  bench_names=()
  declare -gA bench_command=()
  for entry in "$@"; do
    name=${entry%%=*} folder=${entry#*=}
    [[ -x $folder/bin/mokemoke ]] || { echo "bench: no program at $folder/bin/mokemoke" >&2; exit 1; }
    mkdir -p "$bench_scratch/$name"
    cp -r "$folder/bin/mokemoke" "$folder/bin/cg" "$folder/bin/dat" "$bench_scratch/$name/"
    bench_names+=("$name")
    bench_command[$name]=$bench_scratch/$name/mokemoke
  done
}

# The servers are started through the same helper as the tests' (each ready
# when it answers); what it starts joins bench_pids.
source "$bench_root/tools/lib/privateservers.sh"

bench_start_display() {
  local pids=()
  start_private_xvfb "$bench_scratch/xvfb.log" ||
    { echo "bench: Xvfb did not start" >&2; cat "$bench_scratch/xvfb.log" >&2; bench_pids+=("${pids[@]}"); exit 1; }
  bench_pids+=("${pids[@]}")
  export DISPLAY=$private_display QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# Sets bench_server: the sound server's process id.
bench_start_sound_server() {
  local pids=()
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-pulseaudio}
  start_private_pulseaudio "$bench_scratch" "$BENCH_SINK" --load="module-null-sink sink_name=$BENCH_REWIND_SINK" || {
    echo "bench: the private PulseAudio server did not start" >&2
    cat "$bench_scratch/pulseaudio.log" >&2
    bench_pids+=("${pids[@]}")
    exit 1
  }
  bench_pids+=("${pids[@]}")
  bench_server=$private_pulseaudio_pid
}

# bench_start_pipewire: a private PipeWire server in place of the PulseAudio
# one (call bench_stop_sound_server first): its own bus, session manager and
# PulseAudio layer, with a null sink of the same name as the default. Its null
# sink never rewinds, so it takes no norewinds. Sets bench_server (PipeWire's
# own process). Returns 1 when PipeWire is not installed.
bench_start_pipewire() {
  local tool
  for tool in pipewire wireplumber pipewire-pulse dbus-daemon; do command -v "$tool" >/dev/null || return 1; done
  export XDG_RUNTIME_DIR=$bench_scratch/pipewire-runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  unset SDL_AUDIODRIVER
  local pids=()
  start_private_session_bus "$XDG_RUNTIME_DIR" ||
    { echo "bench: the private session bus did not start" >&2; cat "$XDG_RUNTIME_DIR/dbus.log" >&2; bench_pids+=("${pids[@]}"); exit 1; }
  bench_pids+=("${pids[@]}")
  HOME=$bench_scratch pipewire >"$bench_scratch/pipewire.log" 2>&1 &
  bench_server=$!
  bench_pids+=($bench_server)
  for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/pipewire-0 ]] && break; sleep 0.1; done
  HOME=$bench_scratch wireplumber >"$bench_scratch/wireplumber.log" 2>&1 &
  bench_pids+=($!)
  HOME=$bench_scratch pipewire-pulse >"$bench_scratch/pipewire-pulse.log" 2>&1 &
  bench_pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl load-module module-null-sink sink_name=$BENCH_SINK >/dev/null ||
    { echo "bench: the private PipeWire server did not start" >&2; cat "$bench_scratch"/pipewire*.log >&2; exit 1; }
  for _ in $(seq 100); do pactl set-default-sink "$BENCH_SINK" 2>/dev/null && break; sleep 0.1; done
}

# bench_stop_sound_server: ends the PulseAudio server of bench_start_sound_server.
bench_stop_sound_server() {
  kill "$bench_server" 2>/dev/null || true
  wait "$bench_server" 2>/dev/null || true
  unset PULSE_SERVER SDL_AUDIODRIVER
}

# Nanoseconds on a processor, summed over a process's threads: finer than the
# scheduler's ticks, and it counts the audio threads too.
bench_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

# The median of the numbers on standard input ("-" when there are none).
bench_median() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# bench_round V: one decimal ("-" stays).
bench_round() { awk -v v="$1" 'BEGIN { if (v == "-") print "-"; else printf "%.1f", v }'; }
# bench_ratio A B: A / B to two places ("-" when either is missing or B is 0).
bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
