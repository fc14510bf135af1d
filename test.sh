#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, builds, and runs every test. The tests get their own
# sound server (a private PulseAudio with a null sink) and their own X display
# (Xvfb); both are stopped again when the script ends, whatever happens.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --test

# The tests, the benchmarks and the fuzzer, in a folder of their own: the
# program alone builds in build/run (run.sh), so neither script rebuilds what
# the other built.
build=build/test
cmake -S . -B "$build" -DBUILD_TESTING=ON -DMOKEMOKE_BUILD_BENCH=ON -DMOKEMOKE_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# The Debian package, which the package test lints, unpacks and drives.
rm -f "$build"/mokemoke_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
MOKEMOKE_TEST_DEB=$(realpath "$build"/mokemoke_*.deb)
export MOKEMOKE_TEST_DEB

scratch=$(mktemp -d /tmp/mokemoke-test.XXXXXX)
pids=()
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

source tools/lib/privateservers.sh

# A private sound server: its own runtime folder, so it never meets the user's.
# Its clients send their sound over the socket, not in shared memory: with
# shared memory, Debian 12's PulseAudio (16.1) aborts now and then as a client
# goes ("Assertion 'pa_atomic_load(&b->pool->stat.imported_size) >= (int)
# b->length' failed at ../src/pulsecore/memblock.c:781"), and Debian 13's
# (17.0) was seen to abort mid-run too; every test after it finds no server.
# (The benchmarks keep shared memory, as a reader's desktop has it.)
export MOKEMOKE_TEST_SINK=mokemoke_test
pulseaudio_arguments=(--disable-shm=yes)
start_private_pulseaudio "$scratch" "$MOKEMOKE_TEST_SINK" "${pulseaudio_arguments[@]}" ||
  did_not_start test.sh "the private PulseAudio server" "$scratch/pulseaudio.log"

# A private X display for the tests that drive the real program.
start_private_xvfb "$scratch/xvfb.log" || did_not_start test.sh "the private X display" "$scratch/xvfb.log"
export MOKEMOKE_TEST_DISPLAY=$private_display
# A window manager on it, as on every reader's desktop (openbox, in its own
# settings less its grab of a press inside a window: see
# tools/lib/privateservers.sh).
start_private_openbox "$MOKEMOKE_TEST_DISPLAY" "$scratch" || did_not_start test.sh "the window manager" "$scratch/openbox.log"

# Widget tests run on Qt's offscreen platform; only the end-to-end test uses Xvfb.
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" || status=$?
if ! tell_servers_that_ended test.sh; then
  # Should the sound server abort all the same (see above), every test that
  # plays after it fails for want of a server, whatever the program does.
  # When the sound server alone ended, it is started again (its log kept as
  # pulseaudio-ended.log) and the tests that failed run once more; what it
  # said as it ended is shown above either way. Any other server that ended
  # fails the run.
  if [[ $(servers_that_ended) != "the private PulseAudio server" ]]; then
    status=1
  elif [[ $status -ne 0 ]]; then
    forget_servers_that_ended
    mv "$scratch/pulseaudio.log" "$scratch/pulseaudio-ended.log"
    start_private_pulseaudio "$scratch" "$MOKEMOKE_TEST_SINK" "${pulseaudio_arguments[@]}" ||
      did_not_start test.sh "the private PulseAudio server, again," "$scratch/pulseaudio.log"
    echo "test.sh: the sound server was started again; the tests that failed run once more" >&2
    status=0
    ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" --rerun-failed || status=$?
    tell_servers_that_ended test.sh || status=1
  fi
fi
exit "$status"
