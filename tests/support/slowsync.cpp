// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// A slow disk for a program run by a test: loaded with LD_PRELOAD, it makes
// every fsync and fdatasync wait MOKEMOKE_TEST_SYNC_DELAY_MS milliseconds
// (1500 when unset) before the system's own does its work, as a busy or
// failing drive, a network folder or a USB stick may. The waiting thread is
// the one that syncs: the others go on, as they do on a slow disk.

#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {

long delayMs()
{
    static const long delay = [] {
        const char *text = std::getenv("MOKEMOKE_TEST_SYNC_DELAY_MS");
        return text ? std::strtol(text, nullptr, 10) : 1500L;
    }();
    return delay;
}

// The whole delay, whatever signals come meanwhile, as a drive's latency is.
void waitForTheDisk()
{
    timespec left{delayMs() / 1000, (delayMs() % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) { }
}

template <class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    const int saved = errno;
    waitForTheDisk();
    errno = saved;
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    const int saved = errno;
    waitForTheDisk();
    errno = saved;
    return real(fd);
}
