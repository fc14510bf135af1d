// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// Watches for the program's boxes (the one taking input: boxshield::openBox)
// while a test runs something that opens them: records what each box showed, then answers it the way the test says.
class ModalBoxWatcher {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
        QString escapeButton;
    };
    using Answer = std::function<void(QMessageBox &)>;

    explicit ModalBoxWatcher(Answer answer);
    ~ModalBoxWatcher();

    // Answers: press the button with this text; send a key; close the box.
    static Answer pressButton(const QString &text);
    static Answer pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static Answer closeWindow();

    // Called while a box is open, before it is answered (e.g. to look at the
    // frames that go on behind it).
    std::function<void(QMessageBox &)> whileOpen;

    // The boxes seen so far, once every box open now has been answered and
    // closed: the boxes open and return, and are answered from the event loop.
    const std::vector<Seen> &seen();

    // Waits until no box of the program is open; false if one stays.
    static bool noBoxOpen();
    // Waits until the box itself has the focus, as a box the reader looks
    // at has it; false if it never gets it. (QTest::qWaitForWindowActive
    // says yes at once for a box over an active window: QWindow::isActive
    // counts a window's transient parent, and the boxes are transients of
    // the window they are over.)
    static bool waitForFocus(QWidget &box);

private:
    void poll();

    static constexpr int kAnswerTimeoutMs = 5000;  // generous: the machine may be busy

    std::vector<Seen> m_seen;
    QTimer m_timer;
    Answer m_answer;
    QPointer<QMessageBox> m_last;  // cleared when the box goes: the next may reuse its address
    QElapsedTimer m_answered;
};
