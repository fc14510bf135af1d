// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace confirmbox {

// Opens a yes/no question in a modal box centred on the screen and returns
// at once; answered(yes) runs once, when the box closes, unless `context`
// is gone by then. Enter, Y or a click on Yes answers Yes once the box has
// been on screen for FirstLookFilter::kFirstLook; Escape and N answer No at
// any time; the story's keys answer nothing. Closing the box without an
// answer (its close button, Alt+F4) is No: nothing is ever reset that was
// not confirmed.
void ask(const QString &question, QObject *context, std::function<void(bool yes)> answered);

}  // namespace confirmbox
