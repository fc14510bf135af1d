# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The suites that need no Qt (tests/portable: files, folders, player data,
# story, sound) built with emscripten as the page is built, one thread and the
# browser's exceptions, and run under the root's Node.js through ctest, each
# test in a node of its own, writing into the real /tmp. Sourced by
# tools/web/inside.sh (tools/web-build.sh --suites) once SDL2 is at hand in
# $sdl2; GoogleTest from Debian's googletest sources is built for WebAssembly
# once into /cache, named by what went into it.

bc_install_packages googletest

gtest_options=(-DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fwasm-exceptions)
build_gtest_in() {
  local prefix=$1 destdir=$2
  emcmake cmake -S /usr/src/googletest -B build -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${gtest_options[@]}"
  cmake --build build --parallel "$jobs"
  DESTDIR=$destdir cmake --install build
}
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
stage "GoogleTest $gtest_version"
gtest=$(bc_cached /cache "googletest-$gtest_version" \
  "$(bc_key "$gtest_version" "$(emscripten_id)" "${gtest_options[@]}")" build_gtest_in)

stage "the suites"
emcmake cmake -S /src/tests/portable -B /out/suites -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSDL2_DIR="$sdl2/lib/cmake/SDL2" -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
cmake --build /out/suites --parallel "$jobs"

stage "the suites under node"
ctest --test-dir /out/suites --output-on-failure --timeout 300 -j "$jobs"
stage "done"
