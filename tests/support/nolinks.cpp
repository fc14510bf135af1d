// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// A file system without links for a test (loaded with LD_PRELOAD), as FAT
// or a browser page's has: link() and linkat() fail with EPERM, and a rename
// that may not replace fails with EINVAL, as where the file system cannot
// refuse to replace. Everything else is the system's own.

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

extern "C" {

int link(const char *, const char *)
{
    errno = EPERM;
    return -1;
}

int linkat(int, const char *, int, const char *, int)
{
    errno = EPERM;
    return -1;
}

int renameat2(int, const char *, int, const char *, unsigned int)
{
    errno = EINVAL;
    return -1;
}

}  // extern "C"
