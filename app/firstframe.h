// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

class QWidget;

// What can wait until a window's first frame is on screen: the reader sees
// the window no later for it.
namespace firstframe {

// Calls `then` once, on the window's thread, at the first turn of the event
// loop after the window (shown) painted its first frame, which has then gone
// to the window system; or after `atLatest` if no frame came by then (a
// window that is never exposed: minimised from the start, on another
// desktop). Never once the window is gone.
void after(QWidget &window, std::function<void()> then, std::chrono::milliseconds atLatest);

}  // namespace firstframe
