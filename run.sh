#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, builds, and starts the program with its bundled story.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DBUILD_TESTING=OFF -DMOKEMOKE_BUILD_BENCH=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target mokemoke
exec build/bin/mokemoke "$@"
