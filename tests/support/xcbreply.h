// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>

// Replies from xcb are malloc'ed: each is owned until the end of its scope.
template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
XcbReply<T> xcbReply(T *r)
{
    return XcbReply<T>(r, &std::free);
}
