# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
#
# A sound server and an X display of a script's own, which never meet the
# user's or those of another run at the same time. Sourced by the scripts
# that drive the real program (test.sh, tools/desktops.sh,
# tools/windows/wine-check.sh). Each server started is appended to the
# caller's array `pids`, which the caller stops when it ends.

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A private PulseAudio whose default sink is a null sink named $2: its own
# runtime folder in the folder $1 (XDG_RUNTIME_DIR and PULSE_SERVER are
# exported for every client started after it), its log $1/pulseaudio.log.
# Fails, with the log left to tell why, when it does not answer within 10 s.
start_private_pulseaudio() {
  local scratch=$1 sink=$2
  export XDG_RUNTIME_DIR=$scratch/runtime
  # shellcheck disable=SC2174 # $1 is the caller's own: only the runtime folder is made here
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  # norewinds=1: a null sink that may rewind starts a newly connected stream
  # only about 1.2 s after it connects, so a first sound would be heard late.
  HOME=$scratch pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=$sink norewinds=1" \
    --load=module-native-protocol-unix >"$scratch/pulseaudio.log" 2>&1 &
  pids+=($!)
  wait_for 100 pactl info || return 1
  pactl set-default-sink "$sink"
}

# A private X display (Xvfb, 1024 x 768) on the first free number from a
# random start, so that runs at the same time do not meet; its log is $1. Its
# name (":N") is left in private_display, its number in private_display_number.
# Fails when it does not answer within 10 s. (Its socket appears a moment
# before it takes connections: a client started then fails to open it. A
# number whose lock a killed server left behind is not free either.)
start_private_xvfb() {
  local log=$1
  private_display_number=$((90 + RANDOM % 400))
  while [[ -e /tmp/.X11-unix/X$private_display_number || -e /tmp/.X$private_display_number-lock ]]; do
    private_display_number=$((private_display_number + 1))
  done
  private_display=:$private_display_number
  Xvfb "$private_display" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
  pids+=($!)
  wait_for 100 xdpyinfo -display "$private_display"
}
