#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Drives one journey through the window's keys under the window managers
# that readers run, each on an X display of its own (Xvfb, 1024 x 768), and on
# Wayland (weston, shown in a window of such a display, so that the keys reach
# it), and prints a table of what it saw beside what a reader should see: the
# window's client area, its frame, the window manager's state and the
# actions it allows; on weston, what its screenshots show.
#
#   tools/desktops.sh [--program DIR] [--shots DIR] [DESKTOP...]
#
# DESKTOP is any of openbox xfwm4 mutter kwin weston (default: all that are
# installed; what the named ones need is installed). DIR holds the program
# and its story (default: build/test/bin, which ./test.sh builds, as it
# builds build/test/tools/windowshot, which this script uses to see the
# window's look). --shots keeps each weston row's screenshot in DIR, and what
# the program printed there. Exit status 1 when a row differs from what a
# reader should see or a desktop did not start.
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
[[ -x $windowshot ]] || { echo "desktops.sh: no build/test/tools/windowshot (./test.sh builds it)" >&2; exit 2; }

declare -A wm_command=(
  [openbox]="openbox --sm-disable"
  [xfwm4]="xfwm4 --compositor=off --sm-client-disable"
  [mutter]="mutter --x11 --replace --sm-disable"
  [kwin]="kwin_x11 --replace"
  [weston]="weston"
)
desktops=("$@")
install=(--test)
for d in "${desktops[@]}"; do install+=(--desktop "$d"); done
[[ ${#desktops[@]} -eq 0 ]] && install+=(--desktop weston)
tools/install-deps.sh "${install[@]}" || exit 2
if [[ ${#desktops[@]} -eq 0 ]]; then
  for d in openbox xfwm4 mutter kwin weston; do
    command -v "${wm_command[$d]%% *}" >/dev/null && desktops+=("$d")
  done
fi

# One journey on every desktop: a step's name, what is done, and what a
# reader should then see. Done: keys as xdotool names them ("F11 x20" is F11
# twenty times, quickly), "click" (on the window, until the story's next step
# shows) or "-". Seen:
#   window Z            the window at Z times its size at 1x, not full screen;
#                       on X all of it on the screen, no maximise offered
#   ..., in place       where the window of the last "window" row was
#   ..., zoom Z kept    and the settings file keeps that zoom
#   full screen         the window covers the screen
#   changed             the window as it was, showing something else
#   box                 a box over the window
#   as before           the window as before the last "changed" or "box"
# The story, its window 302 x 235 at 1x:
story_journey=(
  "start                | -          | window 1"
  "Ctrl+Plus            | ctrl+plus  | window 2, zoom 2 kept"
  "Ctrl+Plus x3         | ctrl+plus x3 | window 3, zoom 3 kept"
  "Ctrl+0               | ctrl+0     | window 1"
  "F11                  | F11        | full screen"
  "Escape               | Escape     | window 1, in place"
  "F11 again            | F11        | full screen"
  "F11 back             | F11        | window 1, in place"
  "2x                   | ctrl+plus  | window 2"
  "20 quick F11         | F11 x20    | window 2, in place"
  "F11 at 2x            | F11        | full screen"
  "20 quick F11, full   | F11 x20    | full screen"
  "F11 back at 2x       | F11        | window 2, in place"
  "Ctrl+0 again         | ctrl+0     | window 1"
  "two clicks           | click click | changed"
  "Up: the history      | Up         | changed"
  "Escape: closed       | Escape     | as before"
  "Enter: the question  | Return     | box"
  "Escape: no reset     | Escape     | as before"
)
# A start that stopped early (a picture missing): its box comes first, then
# the window at its designed 506 x 356.
early_journey=(
  "early stop: the box  | -          | box"
  "early stop, Enter    | Return     | window 1"
  "early stop, Ctrl+Plus | ctrl+plus | window 2"
  "early stop, F11      | F11        | full screen"
  "early stop, Escape   | Escape     | window 2, in place"
)

title="もけもけねふ"
screen_w=1024 screen_h=768
scratch=$(mktemp -d /tmp/mokemoke-desktops.XXXXXX)
pids=()
stop_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  pids=()
}
trap 'stop_all; rm -rf "$scratch"' EXIT
# The window managers and the program are Qt, GTK or X clients of the display
# started here, never of the caller's own session.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR

source tools/lib/privateservers.sh

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# A program folder of its own (the program reads and writes beside itself);
# with "early", without the title picture, so that the start stops early.
lay_out_program() {
  local to=$1
  rm -rf "$to"
  mkdir -p "$to/config" "$to/data"
  cp "$program_dir/mokemoke" "$to/"
  cp -r "$program_dir/cg" "$program_dir/dat" "$to/"
  [[ ${2:-} == early ]] && rm "$to/cg/00.bmp"
}

# Starts the program in the folder $1 with the environment after it.
start_program() {
  local folder=$1
  shift
  (cd "$folder" && exec env XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" SDL_AUDIODRIVER=dummy "$@" \
    ./mokemoke >"$folder/output.log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
}

shot_number=0
stop_program() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  [[ -n $shots_kept ]] && cp "$folder/output.log" "$shots_kept/$desktop-$((++shot_number))-output.log"
}

kept_zoom() { sed -n 's/^zoom=//p' "$folder/config/mokemoke/mokemoke.conf" 2>/dev/null; }

# The keys of a step ("F11 x20" repeats F11), one a line.
keys_of() {
  local k last=""
  for k in $1; do
    if [[ $k =~ ^x([0-9]+)$ ]]; then
      for _ in $(seq $((BASH_REMATCH[1] - 1))); do echo "$last"; done
    else
      echo "$k"
      last=$k
    fi
  done
}

# --- On X: the windows asked through the X server -----------------------------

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
  local props frame state allowed decorations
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
  decorations=$(sed -n 's/^_MOTIF_WM_HINTS.* = [^,]*, [^,]*, \([^,]*\),.*/\1/p' <<<"$props")
  [[ -n $decorations ]] && (((decorations & 0x60) == 0)) && allowed+="(buttons: no min/max)"
  [[ -n $decorations ]] && (((decorations & 0x60) != 0)) && allowed+="(buttons: min/max)"
  printf '%s|%s|%s' "${frame:--}" "$state" "${allowed:-close only}"
}

# Whether "WxH+X+Y" is the story's window at a whole zoom or full screen; a
# window of the program that is neither is a box.
main_sized() {
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
  [[ $1 == "${screen_w}x${screen_h}+0+0" ]] && return 0
  ((w % base_w == 0 && h % base_h == 0 && w / base_w == h / base_h))
}

# Sets seen_window (the story's window, its area and what the window manager
# says of it) and seen_boxes (how many boxes of the program are shown).
x_observe() {
  local w area
  seen_window="" seen_area="" seen_wm="" seen_boxes=0 seen_box=""
  for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    area=$(client_area "$w")
    if [[ -z $seen_window ]] && main_sized "$area"; then
      seen_window=$w seen_area=$area
    else
      seen_boxes=$((seen_boxes + 1)) seen_box=$w
    fi
  done
  [[ -n $seen_window ]] && seen_wm=$(wm_view "$seen_window")
  seen_look=""
}

# The story window's look, a short mark that changes with any pixel.
x_look() {
  if [[ -z $seen_look ]]; then
    rm -f "$scratch/look.png"
    "$windowshot" "$DISPLAY" "$title" "$scratch/look.png" >/dev/null 2>&1
    seen_look=$({ md5sum <"$scratch/look.png"; } 2>/dev/null | cut -c1-8)
  fi
  echo "$seen_look"
}

x_window_at() {
  local zoom=$1 in_place=$2 frame state offers l r t b
  [[ $seen_area =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  IFS='|' read -r frame state offers <<<"$seen_wm"
  ((w == zoom * base_w && h == zoom * base_h)) && [[ $state == none ]] || return 1
  [[ $offers != *max\ * && $offers == *"(buttons: no min/max)"* ]] || return 1
  [[ $frame == - ]] && frame=0,0,0,0
  IFS=, read -r l r t b <<<"$frame"
  ((x - l >= 0 && y - t >= 0 && x + w + r <= screen_w && y + h + b <= screen_h)) || return 1
  [[ -z $in_place || ${seen_area#*x*+} == "${last_window_area#*x*+}" ]]
}

x_full_screen() { [[ $seen_area == "${screen_w}x${screen_h}+0+0" && $seen_wm == *"|FULLSCREEN"* ]]; }
x_changed() { [[ -n $seen_window && $seen_boxes == 0 && $seen_area == "$last_area" && $(x_look) != "$look_before" ]]; }
x_box() { ((seen_boxes > 0)) && [[ -z $last_area || $seen_area == "$last_area" ]]; }
x_as_before() { [[ -n $seen_window && $seen_boxes == 0 && $seen_area == "$last_area" && $(x_look) == "$look_before" ]]; }

# The window that takes the keys: a box while one is shown.
x_keys() {
  local window=${seen_box:-$seen_window}
  xdotool windowactivate "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1
  sleep 0.2
  # shellcheck disable=SC2046 # one key a word
  xdotool key --clearmodifiers --delay 60 $(keys_of "$1")
}

x_click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$seen_window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 1
}

x_columns() {
  if [[ -n $seen_window ]]; then
    printf '%s | %s' "$seen_area" "$(sed 's/|/ | /g' <<<"$seen_wm")"
  elif [[ -n $seen_box ]]; then
    printf 'a box %s | %s' "$(client_area "$seen_box")" "$(wm_view "$seen_box" | sed 's/|/ | /g')"
  else
    printf 'no window | | |'
  fi
  ((seen_boxes > 0)) && [[ -n $seen_window ]] && printf ' (and a box %s)' "$(client_area "$seen_box")"
}

x_start() { start_program "$folder" QT_QPA_PLATFORM=xcb; }

# --- On weston: the screen read from weston's screenshots ---------------------

# Weston's screen background: a colour the program never shows (its window
# is grey, white or black, its pictures are drawn with few colours), so that
# what is not background is the program's, and a screen without any of it is
# covered by the program.
weston_background='#FF00FF'

# Takes weston's screen into $scratch/shots/screen.png; fails when no
# screenshot came (weston-screenshooter names its file by the time). Weston
# draws the pointer into it: the few pixels of it at the screen's last corner,
# where it rests, are painted over row by row with the colour on their left,
# so that a window's edge there stays where it is.
weston_shoot() {
  local shot
  rm -f "$scratch"/shots/*.png
  (cd "$scratch/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1)
  shot=$(ls "$scratch"/shots/*.png 2>/dev/null | head -1)
  [[ -n $shot ]] || return 1
  convert "$shot" -alpha off \( +clone -crop 1x6+1018+762 +repage -scale '5x6!' \) -geometry +1019+762 -composite \
    "$scratch/shots/screen.png"
}

# Sets seen_view from a screenshot: "window and frame WxH+X+Y" (the
# program's windows with their decorations: what is not background), "whole
# screen covered, the scene WxH+X+Y" (what differs from the colour of the
# screen's corner, the letterbox), "nothing shown" or "no screenshot"; and
# seen_look, a short mark that changes with any pixel.
weston_observe() {
  local shot=$scratch/shots/screen.png background box
  seen_view="no screenshot" seen_look=""
  weston_shoot || return
  background=$(convert "$shot" -alpha off -fill black +opaque "$weston_background" \
    -fill white -opaque "$weston_background" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
  seen_look=$(convert "$shot" -format '%#' info: 2>/dev/null | cut -c1-12)
  box=$(convert "$shot" -format '%@' info: 2>/dev/null)
  if [[ $background == 0 ]]; then
    seen_view="whole screen covered, the scene $box"
  elif [[ $background == $((screen_w * screen_h)) ]]; then
    seen_view="nothing shown"
  else
    # Weston places a window where it likes and does not move it for a
    # client: a window grown at its place may run off the screen, and only
    # its part on the screen is seen.
    seen_view="window and frame $box"
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] \
      && ((BASH_REMATCH[3] == 0 || BASH_REMATCH[4] == 0 || BASH_REMATCH[1] + BASH_REMATCH[3] == screen_w
        || BASH_REMATCH[2] + BASH_REMATCH[4] == screen_h)) && seen_view+=", cut by the screen's edge"
  fi
  seen_area=${seen_view#window and frame }
  seen_area=${seen_area%%,*}
  [[ $seen_view == "window and frame"* ]] || seen_area=""
}

weston_look() { echo "$seen_look"; }
weston_screen_empty() { weston_observe && [[ $seen_view == "nothing shown" ]]; }

# The window at a zoom: its decorations as large as at the first window row
# (weston_frame), the part of it on the screen seen.
weston_window_at() {
  local zoom=$1 in_place=$2
  [[ $seen_area =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]} fw fh
  if [[ -z ${weston_frame:-} ]]; then
    fw=$((w - zoom * base_w)) fh=$((h - zoom * base_h))
    ((fw >= 0 && fw <= 64 && fh >= 0 && fh <= 64)) || return 1
    weston_frame="$fw $fh"
  fi
  read -r fw fh <<<"$weston_frame"
  local want_w=$((zoom * base_w + fw)) want_h=$((zoom * base_h + fh))
  ((want_w > screen_w - x)) && want_w=$((screen_w - x))
  ((want_h > screen_h - y)) && want_h=$((screen_h - y))
  ((w == want_w && h == want_h)) || return 1
  [[ -z $in_place || ${seen_area#*x*+} == "${last_window_area#*x*+}" ]]
}

weston_full_screen() { [[ $seen_view == "whole screen covered"* ]]; }
weston_changed() { [[ -n $seen_area && $seen_area == "$last_area" && $seen_look != "$look_before" ]]; }
weston_box() { [[ $seen_view == "window and frame"* && $seen_look != "$look_before" ]]; }
weston_as_before() { [[ $seen_look == "$look_before" ]]; }

# The pointer's place while keys are typed: in weston's window, so that the
# X server gives it the keys, and in the screen's last corner, where little
# of it shows (weston_shoot paints that over) and no title bar's button
# lights up under it.
# It comes in from the strip of the X display below weston's window: weston
# takes the pointer's place from where it enters its window, and follows only
# its moves from there (a window mapped under the pointer got a pointer at
# its corner, which every click then missed by as much).
weston_pointer_home() { xdotool mousemove 1023 $((screen_h + 10)) sleep 0.1 mousemove 1023 767 >/dev/null; }

# Types keys through the X server's own input (XTest), not sent to the
# window: weston takes the modifiers from the server's keyboard state, which
# an event sent to its window leaves without Ctrl.
weston_keys() {
  weston_pointer_home
  # shellcheck disable=SC2046 # one key a word
  xdotool key --delay 60 $(keys_of "$1")
}

# A click on the window's middle (weston's screen lies at the X display's
# top-left corner).
weston_click() {
  [[ $seen_area =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return
  xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2)) click 1
  weston_pointer_home
}

weston_columns() { printf '%s | | |' "$seen_view"; }

weston_start() {
  weston_pointer_home
  start_program "$folder" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$wayland_socket" DISPLAY=
}

# --- The journey --------------------------------------------------------------

# Whether what is seen now is what the row wants.
seen_as_wanted() {
  local want=$1 zoom in_place=""
  if [[ $want =~ ^window\ ([0-9]+) ]]; then
    zoom=${BASH_REMATCH[1]}
    [[ $want == *"in place"* ]] && in_place=yes
    "${on}_window_at" "$zoom" "$in_place" || return 1
    [[ $want =~ zoom\ ([0-9]+)\ kept ]] && [[ $(kept_zoom) != "${BASH_REMATCH[1]}" ]] && return 1
    return 0
  fi
  case $want in
    "full screen") "${on}_full_screen" ;;
    changed) "${on}_changed" ;;
    box) "${on}_box" ;;
    "as before") "${on}_as_before" ;;
    *) echo "desktops.sh: a row wants '$want', which no check knows" >&2; return 1 ;;
  esac
}

# Looks until the row's wish has been seen for $2 milliseconds on end, at
# most until $3 milliseconds from now: a window manager and the program
# answer in their own time, and a late answer to an earlier press would
# change what a first look showed.
await() {
  local want=$1 hold=$2 deadline=$(($(now_ms) + $3)) since=""
  while :; do
    "${on}_observe"
    if seen_as_wanted "$want"; then
      [[ -n $since ]] || since=$(now_ms)
      (($(now_ms) - since >= hold)) && return 0
    else
      since=""
    fi
    (($(now_ms) >= deadline)) && return 1
    sleep 0.1
  done
}

# run_journey NAME BASE_SIZE: the rows of the journey NAME, the program's
# window BASE_SIZE at 1x; prints a row each and sets differed when one does.
run_journey() {
  local -n rows=$1_journey
  local entry step action want hold limit
  base_w=${2%x*} base_h=${2#*x}
  folder=$scratch/$desktop
  lay_out_program "$folder" "$1"
  last_area="" last_window_area="" look_before=""
  for entry in "${rows[@]}"; do
    IFS='|' read -r step action want <<<"$entry"
    step=$(xargs <<<"$step") action=$(xargs <<<"$action") want=$(xargs <<<"$want")
    # What the window showed before, for a row that wants a change and for
    # the "as before" after it; none before the program starts.
    if [[ $want == changed || $want == box ]]; then
      look_before=""
      [[ $action != - ]] && look_before=$("${on}_look")
    fi
    limit=6000
    case $action in
      -) "${on}_start"; limit=15000 ;;
      click*)
        for _ in $action; do
          local before
          before=$("${on}_look")
          "${on}_click"
          # Until the step shows: the next click is then a step of its own.
          for _ in $(seq 30); do "${on}_observe"; [[ $("${on}_look") != "$before" ]] && break; sleep 0.1; done
        done ;;
      *) "${on}_keys" "$action" ;;
    esac
    hold=300
    [[ $action == *" x"* ]] && hold=1000
    if await "$want" "$hold" "$limit"; then
      verdict=ok
    else
      verdict="DIFFERS: wanted $want"
      differed=1
    fi
    printf '| %s | %s | %s | %s |\n' "$desktop" "$step" "$("${on}_columns")" "$verdict"
    # Each weston row's screenshot, to look at what a row says.
    [[ $on == weston && -n $shots_kept ]] &&
      cp "$scratch/shots/screen.png" "$shots_kept/weston-$((++shot_number))-${step//[^A-Za-z0-9+]/_}.png"
    [[ -n $seen_area ]] && last_area=$seen_area
    [[ $want == window* ]] && last_window_area=$seen_area
    # A journey whose program ended has nothing more to show.
    kill -0 "$program_pid" 2>/dev/null || { echo "| $desktop | the program has ended | | | | | DIFFERS |"; differed=1; break; }
  done
  stop_program
}

# Starts the desktop $1 on the display $DISPLAY; on=x or weston tells the
# journey how to look at it.
start_desktop() {
  local log=$scratch/servers-$1/wm.log
  if [[ $1 == weston ]]; then
    on=weston weston_frame=""
    wayland_socket=mokemoke-desktops-$private_display_number
    export XDG_RUNTIME_DIR=$scratch/runtime-$1
    mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$scratch/shots"
    printf '[shell]\nbackground-color=0xff%s\npanel-position=none\n' "${weston_background#\#}" >"$scratch/weston.ini"
    # Its window as large as the screen: --fullscreen would wait for a
    # window manager of the X display, which has none. --debug lets
    # weston-screenshooter take the screen.
    start_private_weston "$log" "$wayland_socket" --config="$scratch/weston.ini" \
      --backend=x11-backend.so --use-pixman --width=$screen_w --height=$screen_h --debug || return 1
    export WAYLAND_DISPLAY=$wayland_socket
  else
    on=x
    # kwin would composite with OpenGL on a display that has none to speak of.
    # shellcheck disable=SC2086 # the command's words
    start_private_window_manager "$DISPLAY" "$log" env KWIN_COMPOSE=N ${wm_command[$1]}
  fi
}

echo "| desktop | step | client area | frame l,r,t,b | _NET_WM_STATE | offers | as a reader should see |"
echo "|---|---|---|---|---|---|---|"
differed=0
started_badly=0
for desktop in "${desktops[@]}"; do
  started=$(date +%s)
  mkdir -p "$scratch/servers-$desktop"
  # Under weston, a strip below its window (see weston_pointer_home).
  display_size=${screen_w}x${screen_h}
  [[ $desktop == weston ]] && display_size=${screen_w}x$((screen_h + 32))
  ready=1
  if start_private_xvfb "$scratch/servers-$desktop/xvfb.log" "$display_size"; then
    export DISPLAY=$private_display
    # A session bus of its own, which the desktops' window managers expect.
    start_private_session_bus "$scratch/servers-$desktop" && start_desktop "$desktop" && ready=0
  fi
  if ((ready == 0)); then
    run_journey story 302x235
    if [[ $on == weston ]]; then
      # The next start's window is told from this one's only once this one is gone.
      wait_for 50 weston_screen_empty
    fi
    run_journey early 506x356
  else
    echo "| $desktop | did not start | $(cat "$scratch/servers-$desktop"/*.log 2>/dev/null | tail -c 200 | tr '\n' ' ') | | | | DIFFERS |"
    started_badly=1
  fi
  unset WAYLAND_DISPLAY
  stop_all
  echo "desktops.sh: $desktop took $(($(date +%s) - started)) s" >&2
done
((differed || started_badly)) && exit 1
exit 0
