// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/boxshield.h"
#include "tests/app/modalbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/boxicon.h"

namespace {

// Which standard icon the box shows: the program gives its boxes the icon's
// pixmap (drawn for the screen's pixels), so the box's own icon() says none.
QMessageBox::Icon shownIcon(const QMessageBox &box)
{
    const QImage shown = box.iconPixmap().toImage();
    for (const QMessageBox::Icon kind :
         {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question})
        if (!shown.isNull() && shown == boxicon::pixmap(kind, box).toImage())
            return kind;
    return box.icon();
}

}  // namespace

ModalBoxWatcher::ModalBoxWatcher(Answer answer)
    : m_answer(std::move(answer))
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalBoxWatcher::~ModalBoxWatcher() = default;

void ModalBoxWatcher::poll()
{
    auto *box = qobject_cast<QMessageBox *>(boxshield::openBox());
    if (!box || !box->isVisible())
        return;
    if (box == m_last) {
        // An answer that did not close the box would leave the test waiting
        // for ever: end the box so that the test fails instead.
        if (m_answered.elapsed() > kAnswerTimeoutMs) {
            ADD_FAILURE() << "the box \"" << box->text().toStdString() << "\" stayed open after its answer";
            box->done(-1);
        }
        return;
    }
    m_last = box;
    // Mnemonics and default buttons act only in the active window, and a key
    // sent while the window behind is still active runs that window's
    // shortcut (which the box keeps from it) instead: on a busy machine the
    // box becomes active a little after it is shown.
    static_cast<void>(waitForFocus(*box));
    Seen s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = shownIcon(*box);
    for (QAbstractButton *button : box->buttons())
        s.buttons << button->text();
    if (box->defaultButton())
        s.defaultButton = box->defaultButton()->text();
    if (box->escapeButton())
        s.escapeButton = box->escapeButton()->text();
    m_seen.push_back(s);
    if (whileOpen)
        whileOpen(*box);
    m_answered.start();
    m_answer(*box);
}

bool ModalBoxWatcher::waitForFocus(QWidget &box)
{
    return QTest::qWaitFor(
        [&box] { return box.isActiveWindow() && QGuiApplication::focusWindow() == box.windowHandle(); },
        kAnswerTimeoutMs);
}

bool ModalBoxWatcher::noBoxOpen()
{
    return QTest::qWaitFor([] { return !boxshield::openBox(); }, 2 * kAnswerTimeoutMs);
}

const std::vector<ModalBoxWatcher::Seen> &ModalBoxWatcher::seen()
{
    EXPECT_TRUE(noBoxOpen()) << "a box stayed open";
    return m_seen;
}

ModalBoxWatcher::Answer ModalBoxWatcher::pressButton(const QString &text)
{
    return [text](QMessageBox &box) {
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        box.done(-1);  // no such button: end the box so the test fails, not hangs
    };
}

ModalBoxWatcher::Answer ModalBoxWatcher::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](QMessageBox &box) {
        QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    };
}

ModalBoxWatcher::Answer ModalBoxWatcher::closeWindow()
{
    // What the title bar's close button and Alt+F4 do: a close request.
    return [](QMessageBox &box) { box.close(); };
}
