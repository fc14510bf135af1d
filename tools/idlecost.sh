#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# What the idle program costs, itself and at the sound server, against a bare
# Qt window: the benchmark lives in bench/idlecost.sh with its neighbours.
#
# Usage: tools/idlecost.sh [build folder] [build folder of the program]
exec "$(dirname "$0")/../bench/idlecost.sh" "$@"
