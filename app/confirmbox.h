// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace confirmbox {

// Asks a yes/no question in a modal box centred on the screen. Enter answers
// Yes once the box has been on screen for FirstLookFilter::kFirstLook;
// Escape answers No at any time. Closing the box without an answer (its close button,
// Alt+F4) is No: nothing is ever reset that was not confirmed.
bool ask(const QString &question);
// The same question without a nested event loop (which a browser page cannot
// run): it returns at once, and answered hears the answer once given.
void askThen(const QString &question, std::function<void(bool)> answered);

}  // namespace confirmbox
