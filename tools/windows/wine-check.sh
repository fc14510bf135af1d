#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Runs the Windows zip under Wine the way a reader would, and checks what a
# reader would notice: the window opens, a click is heard, Enter asks its
# question, Yes rewrites my.dat and writes 成績.txt. Unzipped into a folder
# named in Japanese, so that the program's paths go through the wide API.
# Everything runs on its own: a private Wine folder, X display (Xvfb) and
# sound server (PulseAudio with a null sink), all stopped when this ends.
#
# Usage: tools/windows/wine-check.sh ZIP [SCREENSHOT-FOLDER]
set -euo pipefail
zip=$(realpath "$1")
shots=${2:-}
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/../lib/privateservers.sh"
title=もけもけねふ

scratch=$(mktemp -d /tmp/mokemoke-wine.XXXXXX)
pids=()
cleanup() {
  WINEPREFIX=$scratch/wine "$win_wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "wine-check: $*" >&2
  if [[ -n $shots ]]; then import -display "$DISPLAY" -window root "$shots/wine-failure.png" 2>/dev/null || true; fi
  exit 1
}

program=$scratch/もけもけ
mkdir -p "$program"
(cd "$program" && cmake -E tar xf "$zip")
program=$(echo "$program"/mokemoke-*)
# A played game: other money on line 2, which a reset puts back.
sed -i '2s/^[0-9]*\r$/123456\r/' "$program/dat/my.dat"
cp "$program/dat/my.dat" "$scratch/my.dat.played"

# Sound over the socket, not in shared memory: see test.sh.
start_private_pulseaudio "$scratch" wine_check --disable-shm=yes ||
  fail "the private PulseAudio did not start: $(cat "$scratch/pulseaudio.log")"
start_private_xvfb "$scratch/xvfb.log" || fail "Xvfb did not start"
export DISPLAY=$private_display

start=$SECONDS
win_wine_start "$scratch/wine"
echo "wine-check: Wine's folder made in $((SECONDS - start)) s"

# What reaches the sound server, recorded from the start.
parec -d wine_check.monitor --format=s16le --rate=44100 --channels=2 --raw >"$scratch/heard.raw" 2>/dev/null &
pids+=($!)

start=$SECONDS
(cd "$program" && exec "$win_wine" "$program/mokemoke.exe") >"$scratch/program.log" 2>&1 &
running=$!
pids=("$running" "${pids[@]}")
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no window named $title within a minute: $(cat "$scratch/program.log")"
echo "wine-check: the window is up after $((SECONDS - start)) s: $(xwininfo -id "$window" | sed -n 's/.*Width: //p;s/.*Height: //p' | paste -sd x)"
sleep 1
[[ -n $shots ]] && import -display "$DISPLAY" -window "$window" "$shots/screenshot-wine.png"

# A click tells the story on, with its sound.
before=$(stat -c %s "$scratch/heard.raw")
xdotool mousemove --window "$window" 150 100 click 1
loud() {
  # The largest sample heard since the click, of 32767.
  tail -c +"$((before + 1))" "$scratch/heard.raw" | od -An -v -td2 -w2 |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { exit !(m > 1000) }'
}
wait_for 100 loud || fail "the click was not heard"
echo "wine-check: the click was heard"

# Enter asks; its text is read through the clipboard (Ctrl+C in a message
# box copies it), then Yes resets.
xdotool windowfocus --sync "$window" key Return
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name "^確認\$" 2>/dev/null | head -n 1) && [[ -n $box ]] && break
  sleep 0.1
done
[[ -n $box ]] || fail "Enter brought no question"
sleep 1  # longer than the 0.4 s in which a press is no answer
[[ -n $shots ]] && import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shots/screenshot-wine-reset.png"
xdotool windowfocus --sync "$box" key ctrl+c
wait_for 50 sh -c "xclip -o -selection clipboard | grep -q '初期化しますがよろしいですか？'" ||
  fail "the question's text is not 初期化しますがよろしいですか？: $(xclip -o -selection clipboard 2>&1)"
# The copy gives the buttons' texts as written, with the & before the letter
# that is underlined on screen.
xclip -o -selection clipboard | grep -qF 'はい(&Y)' || fail "the box has no はい(&Y): $(xclip -o -selection clipboard)"
xclip -o -selection clipboard | grep -qF 'いいえ(&N)' || fail "the box has no いいえ(&N): $(xclip -o -selection clipboard)"
echo "wine-check: Enter asked 初期化しますがよろしいですか？ with はい(&Y) and いいえ(&N)"
xdotool windowfocus --sync "$box" key y
wait_for 100 test -s "$program/成績.txt" || fail "no 成績.txt after Yes: $(ls "$program")"
# The two files are written one after the other, on a thread of their own.
wait_for 100 sh -c "! cmp -s '$program/dat/my.dat' '$scratch/my.dat.played'" ||
  fail "my.dat was not rewritten: $(ls -l "$program/dat")"
echo "wine-check: Yes wrote 成績.txt ($(stat -c %s "$program/成績.txt") bytes) and rewrote dat/my.dat"

# Closed as Windows closes a window from the keyboard (Alt+F4): the
# program ends by itself.
xdotool windowfocus --sync "$window" key alt+F4
wait_for 100 sh -c "! kill -0 $running 2>/dev/null" || fail "the program did not end when its window closed"
echo "wine-check: passed"
