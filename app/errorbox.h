// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace errorbox {

// The box's text: a message that ends in a character sorting after "." gets a
// closing "."; one ending in "." or ")" stays as it is.
QString withPeriod(const QString &message);

// The text of a failure that escaped a handler.
QString messageOf(const std::exception_ptr &failure);

// What the error box says of a failure: its message with its period, as
// users know it; a failed save adds, each on a line of its own, the file it
// was writing and the system's reason, and, when only the results file
// failed, that the player data was reset and written all the same.
QString failureText(const std::exception_ptr &failure);

// The program's boxes open and answer by signals: each call returns at once,
// and `closed`, if given, runs once its box is closed. They never stack: a
// box asked for while another is open (or waiting) opens once that one is
// closed, in the order asked. Window thread only.

// The program's modal error box: the program's title as caption, a stop
// icon, one OK button, the message with its period.
void show(const QString &message, std::function<void()> closed = {});

// failureText in the error box; the details that a player-data failure
// carries go to the log as well.
void showFailure(const std::exception_ptr &failure, std::function<void()> closed = {});

// The program's modal notice box: the program's title as caption, an
// information icon, one OK button. For what the reader must know but is no
// failure.
void inform(const QString &message, std::function<void()> closed = {});

// Runs then once every box asked for so far is closed: at once when none is
// open.
void afterBoxes(std::function<void()> then);

// Whether one of these boxes is open or waiting to open.
bool anyOpen();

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
