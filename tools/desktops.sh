#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Drives the window's keys under the window managers that readers run, each on
# an X display of its own (Xvfb, 1024 x 768), and on Wayland (weston, shown in
# a window of such a display, so that the keys reach it), and prints a table
# of what it measured: the window's client area, its frame, the window
# manager's state and the actions it allows.
#
#   tools/desktops.sh [--program DIR] [--shots DIR] [DESKTOP...]
#
# DESKTOP is any of openbox xfwm4 mutter kwin weston (default: all that are
# installed). DIR holds the program and its story (default: build/test/bin,
# which ./test.sh builds, as it builds build/test/tools/windowshot, which
# this script uses to see the history). The weston rows need ImageMagick's
# convert; --shots keeps each weston row's screenshot in DIR, and what the
# program printed there. Exit status 1 when a desktop did not start.
set -uo pipefail
cd "$(dirname "$0")/.."

program_dir=build/test/bin
if [[ "${1:-}" == "--program" ]]; then
  program_dir=$2
  shift 2
fi
shots_kept=""
if [[ "${1:-}" == "--shots" ]]; then
  shots_kept=$(realpath "$2")
  mkdir -p "$shots_kept"
  shift 2
fi
program_dir=$(realpath "$program_dir")
windowshot=$(realpath build/test/tools/windowshot 2>/dev/null)
[[ -x $program_dir/mokemoke ]] || { echo "desktops.sh: no program in $program_dir" >&2; exit 2; }

declare -A wm_command=(
  [openbox]="openbox --sm-disable"
  [xfwm4]="xfwm4 --compositor=off --sm-client-disable"
  [mutter]="mutter --x11 --replace --sm-disable"
  [kwin]="kwin_x11 --replace"
  [weston]="weston"
)
desktops=("$@")
if [[ ${#desktops[@]} -eq 0 ]]; then
  for d in openbox xfwm4 mutter kwin weston; do
    command -v "${wm_command[$d]%% *}" >/dev/null && desktops+=("$d")
  done
fi

title="もけもけねふ"
scratch=$(mktemp -d /tmp/mokemoke-desktops.XXXXXX)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap 'stop_all; rm -rf "$scratch"' EXIT
# The window managers and the program are Qt, GTK or X clients of the display
# started here, never of the caller's own session.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR

source tools/lib/privateservers.sh

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# A program folder of its own (the program reads and writes beside itself).
lay_out_program() {
  local to=$1
  rm -rf "$to"
  mkdir -p "$to/config" "$to/data"
  cp "$program_dir/mokemoke" "$to/"
  cp -r "$program_dir/cg" "$program_dir/dat" "$to/"
}

start_program() {
  local folder=$1
  (cd "$folder" && XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data SDL_AUDIODRIVER=dummy \
    exec ./mokemoke >"$folder/output.log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
}

# The program's visible top-level windows, the main one first.
program_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null; }
main_window() { xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$" 2>/dev/null | head -1; }

# "WxH+X+Y" of a window's client area on the screen.
client_area() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
    END {printf "%sx%s+%s+%s", w, h, x, y}'
}

# What the window manager says of the window: its frame (left, right, top,
# bottom), full screen or not, and whether it offers to minimise or maximise.
wm_view() {
  local props frame state allowed
  props=$(xprop -id "$1" _NET_FRAME_EXTENTS _NET_WM_STATE _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS 2>/dev/null)
  frame=$(sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' <<<"$props" | tr -d ' ')
  state=none
  grep -q '_NET_WM_STATE_FULLSCREEN' <<<"$props" && state=FULLSCREEN
  grep -q '_NET_WM_STATE_MAXIMIZED' <<<"$props" && state+=",MAXIMIZED"
  allowed=""
  grep -q '_NET_WM_ACTION_MINIMIZE' <<<"$props" && allowed+="min "
  grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$props" && allowed+="max "
  # What the program asks for: the Motif hints' decorations (minimise 0x20,
  # maximise 0x40).
  local decorations
  decorations=$(sed -n 's/^_MOTIF_WM_HINTS.* = [^,]*, [^,]*, \([^,]*\),.*/\1/p' <<<"$props")
  [[ -n $decorations ]] && (((decorations & 0x60) == 0)) && allowed+="(buttons: no min/max)"
  [[ -n $decorations ]] && (((decorations & 0x60) != 0)) && allowed+="(buttons: min/max)"
  printf '%s|%s|%s' "${frame:--}" "$state" "${allowed:-close only}"
}

# The window's look, to tell whether the history is open.
window_look() {
  rm -f "$scratch/look.png"
  "$windowshot" "$DISPLAY" "$title" "$scratch/look.png" >/dev/null 2>&1
  md5sum <"$scratch/look.png" 2>/dev/null | cut -c1-8
}

look_differs() { [[ $(window_look) != "$1" ]]; }

# Measures once the window has kept still for half a second (a window
# manager answers asynchronously), at most 4 s after the action.
settle() {
  local window=$1 last="" now stable=0
  for _ in $(seq 40); do
    now="$(client_area "$window")$(wm_view "$window")"
    if [[ $now == "$last" ]]; then
      stable=$((stable + 1))
      [[ $stable -ge 5 ]] && return
    else
      stable=0
    fi
    last=$now
    sleep 0.1
  done
}

row() {
  local desktop=$1 step=$2 window=$3 note=${4:-}
  settle "$window"
  printf '| %s | %s | %s | %s | %s\n' "$desktop" "$step" "$(client_area "$window")" \
    "$(wm_view "$window" | sed 's/|/ | /g')" "${note:+$note }|"
}

key() {
  local window=$1
  shift
  xdotool windowactivate "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1
  sleep 0.2
  xdotool key --clearmodifiers --delay 60 "$@"
}

# The journey through the keys on one X desktop.
drive_x() {
  local desktop=$1 folder=$scratch/$1 window box look
  lay_out_program "$folder"
  start_program "$folder"
  if ! wait_for 150 main_window; then
    echo "| $desktop | start | no window | | | | $(head -c 200 "$folder/output.log" | tr '\n' ' ') |"
    return
  fi
  window=$(main_window)
  row "$desktop" start "$window"
  key "$window" ctrl+plus
  row "$desktop" Ctrl+Plus "$window" "zoom=$(sed -n 's/^zoom=//p' "$folder/config/mokemoke/mokemoke.conf" 2>/dev/null)"
  key "$window" ctrl+plus ctrl+plus ctrl+plus
  row "$desktop" "Ctrl+Plus x3" "$window" "zoom=$(sed -n 's/^zoom=//p' "$folder/config/mokemoke/mokemoke.conf" 2>/dev/null)"
  key "$window" ctrl+0
  row "$desktop" Ctrl+0 "$window"
  key "$window" F11
  row "$desktop" F11 "$window"
  key "$window" Escape
  row "$desktop" Escape "$window"
  key "$window" F11
  row "$desktop" F11 "$window"
  key "$window" F11
  row "$desktop" "F11 again" "$window"
  key "$window" ctrl+plus
  key "$window" F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11
  row "$desktop" "2x, 20 quick F11" "$window"
  key "$window" ctrl+0
  if [[ -x $windowshot ]]; then
    # The history holds the lines above the caption strip: two clicks tell
    # two steps, and the first one's caption is then there to look back at.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    for _ in 1 2; do
      look=$(window_look)
      xdotool mousemove $((X + 50)) $((Y + 50)) click 1
      # Until the step shows (a caption line, a picture): the next click is
      # then a step of its own.
      wait_for 30 look_differs "$look"
      settle "$window"
    done
    look=$(window_look)
    key "$window" Up
    settle "$window"
    [[ $(window_look) != "$look" ]] && note="history shown" || note="history NOT shown"
    key "$window" Escape
    settle "$window"
    [[ $(window_look) == "$look" ]] && note+=", Escape closed it" || note+=", Escape did NOT close it"
    row "$desktop" "Up, Escape" "$window" "$note"
  fi
  key "$window" Return
  wait_for 30 bash -c "[[ \$(xdotool search --onlyvisible --pid $program_pid | wc -l) -gt 1 ]]"
  box=$(program_windows | grep -vx "$window" | head -1)
  if [[ -n $box ]]; then
    settle "$box"
    row "$desktop" "Enter: the box" "$box" "window at $(client_area "$window")"
    key "$box" Escape
  else
    row "$desktop" "Enter: the box" "$window" "no box"
  fi
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null

  # A start that stopped early: the designed size, then full screen.
  lay_out_program "$folder"
  rm "$folder/cg/00.bmp"
  start_program "$folder"
  # The error box comes first, with the program's title; Enter closes it.
  if wait_for 150 main_window && box=$(main_window) && key "$box" Return \
    && wait_for 50 bash -c "[[ -n \$(xdotool search --onlyvisible --pid $program_pid --name '^$title\$') && \$(xdotool search --onlyvisible --pid $program_pid --name '^$title\$' | head -1) != $box ]]"; then
    window=$(main_window)
    row "$desktop" "early stop" "$window"
    key "$window" ctrl+plus
    row "$desktop" "early stop, Ctrl+Plus" "$window"
    key "$window" F11
    row "$desktop" "early stop, F11" "$window"
    key "$window" Escape
    row "$desktop" "early stop, Escape" "$window"
  else
    echo "| $desktop | early stop | no window and box | | | | |"
  fi
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
}

# Weston's screen background: a colour the program never shows (its window
# is grey, white or black, its pictures are drawn with few colours), so that
# what is not background is the program's, and a screen without any of it is
# covered by the program.
weston_background='#FF00FF'

# Takes weston's screen into $scratch/shots/screen.png; fails when no
# screenshot came (weston-screenshooter names its file by the time). Weston
# draws the pointer into it: the corner where the pointer rests is painted
# over with the colour beside it.
weston_shoot() {
  local shot beside
  rm -f "$scratch"/shots/*.png
  (cd "$scratch/shots" && WAYLAND_DISPLAY=$wayland_socket timeout 10 weston-screenshooter >/dev/null 2>&1)
  shot=$(ls "$scratch"/shots/*.png 2>/dev/null | head -1)
  [[ -n $shot ]] || return 1
  beside=$(convert "$shot" -format '%[pixel:p{1000,745}]' info: 2>/dev/null)
  convert "$shot" -alpha off -fill "$beside" -draw 'rectangle 1001,746 1023,767' "$scratch/shots/screen.png"
}

# What the screen shows now, as a short mark that changes with any pixel.
weston_look() {
  weston_shoot && convert "$scratch/shots/screen.png" -format '%#' info: 2>/dev/null | cut -c1-12
}

weston_look_differs() { [[ $(weston_look) != "$1" ]]; }

# Waits until the screen has kept still for $1 tenths of a second (the
# program and the compositor answer in their own time; a loaded machine
# takes longer), at most 8 s; the look it settled on is left in weston_last.
weston_settle() {
  local hold=$1 still_since now deadline=$((SECONDS + 8))
  weston_last=$(weston_look)
  still_since=$(date +%s%N)
  while ((SECONDS < deadline)); do
    sleep 0.1
    now=$(weston_look)
    if [[ $now != "$weston_last" ]]; then
      weston_last=$now
      still_since=$(date +%s%N)
    elif (($(date +%s%N) - still_since >= hold * 100000000)); then
      return 0
    fi
  done
  return 1
}

# What the last screenshot shows: the program's window with its
# decorations ("window and frame WxH+X+Y"), or, when no background is left,
# the whole screen covered and the scene's box inside it (what differs from
# the colour of the screen's corner, the letterbox).
weston_view() {
  local shot=$scratch/shots/screen.png background box
  [[ -s $shot ]] || { echo "no screenshot"; return; }
  background=$(convert "$shot" -alpha off -fill black +opaque "$weston_background" \
    -fill white -opaque "$weston_background" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
  box=$(convert "$shot" -format '%@' info: 2>/dev/null)
  if [[ $background == 0 ]]; then
    echo "whole screen covered, the scene $box"
  elif [[ $background == $((1024 * 768)) ]]; then
    echo "nothing shown"
  else
    # Weston places a window where it likes and does not move it for a
    # client: a window grown at its place may run off the screen, and only
    # its part on the screen is seen.
    local edge=""
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] \
      && ((BASH_REMATCH[3] == 0 || BASH_REMATCH[4] == 0 || BASH_REMATCH[1] + BASH_REMATCH[3] == 1024
        || BASH_REMATCH[2] + BASH_REMATCH[4] == 768)) && edge=", cut by the screen's edge"
    echo "window and frame $box$edge"
  fi
}

# The keys as the table names them.
declare -A weston_step=([ctrl+plus]=Ctrl+Plus [ctrl+0]=Ctrl+0 [Return]=Enter)

shot_number=0
weston_row() {
  local step=$1 note=${2:-}
  step=${weston_step[$step]:-$step}
  kill -0 "$program_pid" 2>/dev/null || note+="${note:+, }the program has ended"
  # Each row's screenshot, to look at what a row says.
  [[ -n $shots_kept ]] && cp "$scratch/shots/screen.png" "$shots_kept/$((++shot_number))-${step//[^A-Za-z0-9+]/_}.png"
  printf '| weston | %s | %s | | | | %s|\n' "$step" "$(weston_view)" "${note:+$note }"
}

# The pointer's place while keys are typed: in weston's window, so that the
# X server gives it the keys, and in the screen's last corner, where little
# of it shows (weston_shoot paints that over) and no title bar's button
# lights up under it.
weston_pointer_home() { xdotool mousemove 1023 767 >/dev/null; }

# Types keys through the X server's own input (XTest), not sent to the
# window: weston takes the modifiers from the server's keyboard state, which
# an event sent to its window leaves without Ctrl. Then waits until the
# screen shows the answer: first for a change (some 40 screenshots, 0.1 s
# apart; none may come, as after twenty presses that end where they began),
# then until it keeps still for $1 tenths of a second.
weston_key() {
  local hold=$1 before
  shift
  before=$weston_last
  weston_pointer_home
  xdotool key --delay 60 "$@"
  wait_for 40 weston_look_differs "$before"
  weston_settle "$hold" || echo "desktops.sh: weston's screen did not keep still after $*" >&2
}

# Starts the program on weston, in the folder $1.
start_on_weston() {
  local folder=$1
  (cd "$folder" && XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data SDL_AUDIODRIVER=dummy \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$wayland_socket DISPLAY= exec ./mokemoke >"$folder/output.log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
}

# Ends the program started in the folder $1; with --shots, what it printed
# is kept beside the screenshots.
stop_on_weston() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  [[ -n $shots_kept ]] && cp "$1/output.log" "$shots_kept/$((++shot_number))-output.log"
}

# Until the program shows something on weston's screen, at most 15 s.
weston_window_shown() { weston_shoot && [[ $(weston_view) == "window and frame"* ]]; }

# Until the program's windows have left the screen.
weston_screen_empty() { weston_shoot && [[ $(weston_view) == "nothing shown" ]]; }

# On weston: the compositor shows its screen in a window of the X display,
# where the keys are typed; what the program shows is read from weston's
# screenshots.
drive_weston() {
  local folder=$scratch/weston note before
  mkdir -p "$scratch/shots"
  lay_out_program "$folder"
  weston_pointer_home
  start_on_weston "$folder"
  if ! wait_for 150 weston_window_shown; then
    echo "| weston | start | no window | | | | $(head -c 200 "$folder/output.log" | tr '\n' ' ') |"
    return
  fi
  weston_settle 5
  weston_row start
  local step
  for step in ctrl+plus ctrl+0 F11 Escape F11 F11; do
    weston_key 5 "$step"
    weston_row "$step"
  done
  # Twenty quick presses from full screen end in full screen, with the
  # picture as large as the first press gave it; one more comes back to the
  # window at its zoom. The last state must hold for a second: a late answer
  # to an earlier press would change it after the presses.
  weston_key 5 ctrl+plus
  weston_row Ctrl+Plus
  weston_key 5 F11
  weston_row "2x, F11"
  weston_key 10 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11 F11
  weston_row "20 quick F11"
  weston_key 10 F11
  weston_row "F11 again"
  weston_key 5 ctrl+0
  weston_row ctrl+0
  # The history holds the lines above the caption strip: two clicks tell two
  # steps, and the first one's caption is then there to look back at. A
  # click on the window's middle (weston's screen lies at the X display's
  # top-left corner).
  local box w h x y
  box=$(convert "$scratch/shots/screen.png" -format '%@' info: 2>/dev/null)
  if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    for _ in 1 2; do
      before=$weston_last
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      weston_pointer_home
      wait_for 40 weston_look_differs "$before"
      weston_settle 5
    done
  fi
  before=$weston_last
  weston_key 5 Up
  [[ $weston_last != "$before" ]] && note="history shown" || note="history NOT shown"
  weston_row Up "$note"
  weston_key 5 Escape
  [[ $weston_last == "$before" ]] && note="Escape closed it" || note="Escape did NOT close it"
  weston_row Escape "$note"
  stop_on_weston "$folder"
  # The next start's window is told from this one's only once this one is gone.
  wait_for 50 weston_screen_empty

  # A start that stopped early: its box comes first, the designed-size window
  # once the box is answered; then the zoom and full screen and back.
  lay_out_program "$folder"
  rm "$folder/cg/00.bmp"
  start_on_weston "$folder"
  if ! wait_for 150 weston_window_shown; then
    echo "| weston | early stop | no window | | | | $(head -c 200 "$folder/output.log" | tr '\n' ' ') |"
    return
  fi
  weston_settle 5
  weston_row "early stop: the box"
  before=$weston_last
  weston_key 5 Return
  [[ $weston_last != "$before" ]] && note="Enter closed the box" || note="Enter did NOT close the box"
  weston_row "early stop, Enter" "$note"
  for step in ctrl+plus F11 Escape; do
    weston_key 5 "$step"
    weston_row "early stop, ${weston_step[$step]:-$step}"
  done
  stop_on_weston "$folder"
}

echo "| desktop | step | client area | frame l,r,t,b | _NET_WM_STATE | offers | note |"
echo "|---|---|---|---|---|---|---|"
status=0
for desktop in "${desktops[@]}"; do
  started=$(date +%s)
  start_private_xvfb "$scratch/xvfb-$desktop.log"
  number=$private_display_number
  export DISPLAY=$private_display
  # A session bus of its own, which the desktops' window managers expect.
  dbus-daemon --session --nofork --address="unix:path=$scratch/bus-$desktop" >/dev/null 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/bus-$desktop
  wait_for 50 test -e "$scratch/bus-$desktop"
  if [[ $desktop == weston ]]; then
    wayland_socket=mokemoke-desktops-$number
    export XDG_RUNTIME_DIR=$scratch/runtime-$desktop
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    printf '[shell]\nbackground-color=0xff%s\npanel-position=none\n' "${weston_background#\#}" >"$scratch/weston.ini"
    # Its window as large as the screen: --fullscreen would wait for a
    # window manager of the X display, which has none.
    weston --config="$scratch/weston.ini" --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
      --socket="$wayland_socket" --debug \
      >"$scratch/weston.log" 2>&1 &
    pids+=($!)
    if wait_for 100 test -e "$XDG_RUNTIME_DIR/$wayland_socket"; then
      drive_weston
    else
      echo "| weston | did not start | $(tail -c 200 "$scratch/weston.log" | tr '\n' ' ') |"
      status=1
    fi
  else
    # kwin would composite with OpenGL on a display that has none to speak of.
    KWIN_COMPOSE=N ${wm_command[$desktop]} >"$scratch/wm-$desktop.log" 2>&1 &
    pids+=($!)
    if wait_for 150 wm_running; then
      sleep 1
      drive_x "$desktop"
    else
      echo "| $desktop | did not start | $(tail -c 200 "$scratch/wm-$desktop.log" | tr '\n' ' ') |"
      status=1
    fi
  fi
  stop_all
  echo "desktops.sh: $desktop took $(($(date +%s) - started)) s" >&2
done
exit $status
