#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The story's browser build (tools/web-build.sh) driven in Debian's Chromium
# with playwright-core (tests/web): the page served by Python's static
# server on the loopback, headless, as a reader would open it. Before that,
# the suites that need no Qt, built for WebAssembly, run under Node.js.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/web-build
start=$SECONDS
tools/web-build.sh "$out"
echo "== web-tests: the folder took $((SECONDS - start)) s"
# The suites that need no Qt, built with emscripten as the page is and run
# under Node.js, in the same root and cache.
suites_start=$SECONDS
tools/web-build.sh --suites "$out"
echo "== web-tests: the suites under Node.js took $((SECONDS - suites_start)) s"

bc_name=web-tests
source tools/lib/buildcache.sh
bc_install_packages chromium nodejs python3
# Debian's npm, unless the installed Node.js brings one of its own (some
# builds of it conflict with Debian's npm package).
command -v npm >/dev/null || bc_install_packages npm
# The driver from npm, at the version the lock file names.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

export MOKEMOKE_WEB_FOLDER=$PWD/$out/web MOKEMOKE_WEB_PICTURES=$PWD/$out/wasm/bin/cg
(cd tests/web && node --test --test-concurrency=1)
echo "== web-tests: passed ($((SECONDS - start)) s)"
