// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// The host's own full screen, where the window fills its screen and full
// screen is not the window's (see WindowHost): in a page, the browser's, on
// the element the program draws into. Elsewhere there is none, and both do
// nothing.
namespace hostfullscreen {

// Asks the host to show the program full screen, or to leave it. A browser
// grants it only within a reader's gesture (a key press, a click); refused,
// nothing changes.
void ask(bool on);

// Whether the host shows the program full screen now, as it says at once
// (its event for the change comes later).
bool isOn();

// `changed` hears each time the host enters or leaves its full screen,
// asked for or by itself (a browser leaves it on Esc); an empty function
// stops the telling.
void watch(std::function<void(bool on)> changed);

}  // namespace hostfullscreen
