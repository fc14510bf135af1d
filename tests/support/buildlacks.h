// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

// What a test needs that the build it runs in lacks: the suites built with
// emscripten as the page is (one thread, emscripten's file system; run under
// Node.js over its real file system by tools/web-build.sh --suites) lack a
// few things the desktop has. Each is null where the build has it; a test
// that needs one skips, saying what is missing:
//
//     SKIP_IF_LACKING(lacks::threads);
namespace lacks {

#if defined(__EMSCRIPTEN__)
#if !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr const char *threads =
    "a WebAssembly build without threads, as the page is, cannot start one (std::thread throws)";
inline constexpr const char *sdlAudioThread =
    "SDL's dummy audio driver runs its callback on a thread of its own, and SDL is built without "
    "threads for the page (its own audio goes through Web Audio, on the page's thread)";
#else
inline constexpr const char *threads = nullptr;
inline constexpr const char *sdlAudioThread = nullptr;
#endif
inline constexpr const char *fileLocks =
    "emscripten's file system keeps no locks between open files (flock always succeeds), so a "
    "second copy of the program at work cannot be told from none";
inline constexpr const char *otherUsers =
    "a WebAssembly build runs no processes and knows no other user (geteuid is 0, and there is no "
    "fork or setuid) to check a file's mode as";
inline constexpr const char *readOnlyFolders =
    "emscripten reports every user as root (geteuid is 0), whom modes do not stop, and can mount "
    "no read-only file system";
inline constexpr const char *umask =
    "emscripten keeps its umask to itself: node's file system gives new files the umask of the "
    "node process";
inline constexpr const char *namedPipes =
    "emscripten's file system over node's makes a plain file for mkfifo: node makes no named pipes";
#else
inline constexpr const char *threads = nullptr;
inline constexpr const char *sdlAudioThread = nullptr;
inline constexpr const char *fileLocks = nullptr;
inline constexpr const char *otherUsers = nullptr;
inline constexpr const char *readOnlyFolders = nullptr;
inline constexpr const char *umask = nullptr;
inline constexpr const char *namedPipes = nullptr;
#endif

}  // namespace lacks

// Skips the test (from the test's body, a fixture's SetUp or a helper it
// calls) when `what` is missing here, with what is missing as the reason.
#define SKIP_IF_LACKING(what)                        \
    do {                                             \
        if (const char *lacking = (what); lacking)   \
            GTEST_SKIP() << lacking;                 \
    } while (false)
