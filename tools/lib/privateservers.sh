# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
#
# A sound server, an X display, a window manager, a session bus and a Wayland
# compositor of a script's own, which never meet the user's or those of
# another run at the same time. Sourced by
# every script that drives the real program (test.sh, tools/desktops.sh,
# tools/screenshot.sh, tools/screenreader-check.sh, tools/windows/wine-check.sh,
# bench/benchenv.sh); the C++ tests start theirs through the same recipes in
# tests/support/privateservers.h. Each server is ready when it answers a
# client, not when its socket appears: a server takes connections only a
# moment after that. Each server started is appended to the caller's array
# `pids`, which the caller stops when it ends, and is watched: see
# tell_servers_that_ended.

# watch_server PID NAME LOG
# Remembers a server started for the script, so that tell_servers_that_ended
# can say if it ended before the script did.
watched_servers=()
watch_server() { watched_servers+=("$1|$2|$3"); }

# ended_server_entries
# The watched servers no longer running, one PID|NAME|LOG a line.
ended_server_entries() {
  local entry
  for entry in "${watched_servers[@]}"; do
    kill -0 "${entry%%|*}" 2>/dev/null || echo "$entry"
  done
}

# tell_servers_that_ended WHO
# Says on stderr which of the watched servers are no longer running, with the
# end of each one's log, and fails if any is gone. A test that fails because
# its sound server or display went away otherwise shows only its own symptom
# (no sound, no window), far from the cause.
tell_servers_that_ended() {
  local who=$1 pid name log ended=0
  while IFS='|' read -r pid name log; do
    ended=1
    echo "$who: $name (process $pid) ended during the run; the end of its log ($log):" >&2
    tail -n 30 "$log" >&2 2>/dev/null || true
  done < <(ended_server_entries)
  return "$ended"
}

# servers_that_ended
# The names of the watched servers no longer running, a line each.
servers_that_ended() { ended_server_entries | cut -d'|' -f2; }

# forget_servers_that_ended
# Stops watching the servers no longer running (once told, and replaced).
forget_servers_that_ended() {
  local entry running=()
  for entry in "${watched_servers[@]}"; do
    kill -0 "${entry%%|*}" 2>/dev/null && running+=("$entry")
  done
  watched_servers=("${running[@]}")
}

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

# start_private_pulseaudio FOLDER SINK [ARGUMENT...]
# A private PulseAudio whose default sink is a null sink named SINK: its own
# runtime folder in FOLDER (XDG_RUNTIME_DIR and PULSE_SERVER are exported for
# every client started after it), its log FOLDER/pulseaudio.log; the further
# arguments are the server's (e.g. another sink to load). Its process id is
# left in private_pulseaudio_pid. Fails, with the log left to tell why, when
# it does not answer within 10 s.
start_private_pulseaudio() {
  local scratch=$1 sink=$2
  shift 2
  export XDG_RUNTIME_DIR=$scratch/runtime
  # shellcheck disable=SC2174 # $1 is the caller's own: only the runtime folder is made here
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  # norewinds=1: a null sink that may rewind starts a newly connected stream
  # only about 1.2 s after it connects, so a first sound would be heard late.
  HOME=$scratch pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=$sink norewinds=1" "$@" \
    --load=module-native-protocol-unix >"$scratch/pulseaudio.log" 2>&1 &
  private_pulseaudio_pid=$!
  pids+=("$private_pulseaudio_pid")
  watch_server "$private_pulseaudio_pid" "the private PulseAudio server" "$scratch/pulseaudio.log"
  wait_for 100 pactl info || return 1
  pactl set-default-sink "$sink"
}

# did_not_start WHO WHAT LOG
# Says on stderr that WHAT (the private X display, ...) did not start, with
# its LOG, and ends the script: for a script that cannot go on without it.
did_not_start() {
  echo "$1: $2 did not start:" >&2
  cat "$3" >&2
  exit 1
}

# start_private_xvfb LOG [WIDTHxHEIGHT]
# A private X display (Xvfb, 1024 x 768 unless told) on the first free number
# from a random start, so that runs at the same time do not meet; its log is
# LOG. Its name (":N") is left in private_display, its number in
# private_display_number. A number is taken while another server's socket or
# lock is there (a killed server leaves its lock behind); one that another run
# takes at the same moment ends ours, and the next number is tried. Fails when
# the display does not answer within 10 s.
start_private_xvfb() {
  local log=$1 size=${2:-1024x768} pid
  private_display_number=$((90 + RANDOM % 400))
  for _ in 1 2 3 4 5; do
    while [[ -e /tmp/.X11-unix/X$private_display_number || -e /tmp/.X$private_display_number-lock ]]; do
      private_display_number=$((private_display_number + 1))
    done
    private_display=:$private_display_number
    Xvfb "$private_display" -screen 0 "${size}x24" -nolisten tcp >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      if xdpyinfo -display "$private_display" >/dev/null 2>&1; then
        watch_server "$pid" "the private X display" "$log"
        return 0
      fi
      sleep 0.1
    done
    # Still running and silent for 10 s: no other number would do better.
    kill -0 "$pid" 2>/dev/null && return 1
    wait "$pid" 2>/dev/null || true
    private_display_number=$((private_display_number + 1))
  done
  return 1
}

# Whether a window manager runs on the display $1: it announces itself on the
# root window once it manages the screen.
window_manager_runs() { DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_private_window_manager DISPLAY LOG COMMAND...
# Any window manager on DISPLAY, its output in LOG. Fails when it does not
# manage the screen within 15 s.
start_private_window_manager() {
  local display=$1 log=$2
  shift 2
  DISPLAY=$display "$@" >"$log" 2>&1 &
  pids+=("$!")
  watch_server "$!" "the window manager" "$log"
  wait_for 150 window_manager_runs "$display"
}

# start_private_openbox DISPLAY FOLDER
# Openbox on DISPLAY, as on a reader's desktop: it frames, places and maps
# the windows in its own time, and full screen is its state to give. Openbox
# is small and follows the desktop standards. Its home and settings are in
# FOLDER, its log FOLDER/openbox.log; its own settings only, less one thing: a
# press inside a window is not first taken by openbox to focus and raise it (a
# synchronous grab that it hands on to the window). Starved of the processor,
# openbox lost presses that came quickly on that path, and the tests count
# every press.
start_private_openbox() {
  local display=$1 scratch=$2 settings=(--sm-disable)
  if [[ -r /etc/xdg/openbox/rc.xml ]]; then
    sed '/<context name="Client">/,/<\/context>/d' /etc/xdg/openbox/rc.xml >"$scratch/openbox-rc.xml"
    settings+=(--config-file "$scratch/openbox-rc.xml")
  fi
  start_private_window_manager "$display" "$scratch/openbox.log" \
    env HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" openbox "${settings[@]}"
}

# start_private_session_bus FOLDER
# A session bus of its own at FOLDER/bus (DBUS_SESSION_BUS_ADDRESS is
# exported for every client started after it), as desktops and their window
# managers expect. Fails when it does not answer the bus's own question
# within 5 s.
start_private_session_bus() {
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$1/bus
  dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$1/dbus.log" 2>&1 &
  pids+=("$!")
  wait_for 50 dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --dest=org.freedesktop.DBus --print-reply \
    /org/freedesktop/DBus org.freedesktop.DBus.GetId
}

# start_private_weston LOG SOCKET [ARGUMENT...]
# Weston on the Wayland socket SOCKET in $XDG_RUNTIME_DIR, its log LOG, the
# further arguments its own (backend, size). Ready when a client is answered:
# weston-info, or wayland-info where weston no longer brings it (weston 11 on);
# with neither, when its socket is there (a Wayland server listens as it
# makes it). Fails when that does not come within 10 s.
start_private_weston() {
  local log=$1 socket=$2 asks
  shift 2
  weston --socket="$socket" "$@" >"$log" 2>&1 &
  pids+=("$!")
  asks=(test -S "$XDG_RUNTIME_DIR/$socket")
  command -v wayland-info >/dev/null && asks=(wayland-info)
  command -v weston-info >/dev/null && asks=(weston-info)
  WAYLAND_DISPLAY=$socket wait_for 100 "${asks[@]}"
}
