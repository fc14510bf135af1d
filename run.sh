#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, builds, and starts the program with its bundled story.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

# A plain configure, the program alone, in a folder of its own: the tests build
# in build/test (test.sh), so neither script rebuilds what the other built.
build=build/run
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target mokemoke
exec "$build/bin/mokemoke" "$@"
