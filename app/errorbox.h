// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace errorbox {

// The box's text: a message that ends in a character sorting after "." gets a
// closing "."; one ending in "." or ")" stays as it is.
QString withPeriod(const QString &message);

// The text of a failure that escaped a handler.
QString messageOf(const std::exception_ptr &failure);

// Shows the program's modal error box: the program's title as caption, a stop
// icon, one OK button. Returns when the box is closed.
void show(const QString &message);

// Shows a failure's message in the error box, as show does; the details that
// a player-data failure carries (the file and the system's reason) go to the
// log, not into the box.
void showFailure(const std::exception_ptr &failure);

// Shows the program's modal notice box: the program's title as caption, an
// information icon, one OK button. For what the reader must know but is no
// failure.
void inform(const QString &message);

// Runs handlers; a failure that escapes one is shown in the error box and the
// program goes on. Boxes never stack: a failure while a guarded failure's box
// is open goes to the log instead, and so does one that repeats the failure
// this guard showed last (a frame that fails at every tick). One per window.
class Guard {
public:
    // Whether the handler ran to its end.
    bool run(const std::function<void()> &handler);

private:
    QString m_lastShown;
};

// The same with a guard of its own: only one box at a time.
bool guard(const std::function<void()> &handler);

}  // namespace errorbox
