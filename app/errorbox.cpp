// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

#include "app/apptitle.h"
#include "app/boxicon.h"
#include "playerdata/inouterror.h"

namespace errorbox {

QString withPeriod(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString messageOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("不明なエラーが発生しました");
    }
}

namespace {

// The program's box with one OK button, until it is closed. A browser page
// runs no nested event loop: there the box is shown and this returns at once.
void showBox(const QString &message, QMessageBox::Icon kind)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, kAppTitle, message, QMessageBox::Ok);
    boxicon::set(*box, kind);
    // Before the main window is shown there is nothing to be modal to but the
    // application itself.
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
#if defined(__EMSCRIPTEN__)
    box->setAttribute(Qt::WA_DeleteOnClose);
    box.release()->show();
#else
    box->exec();
#endif
}

}  // namespace

void show(const QString &message) { showBox(withPeriod(message), QMessageBox::Critical); }

void showFailure(const std::exception_ptr &failure)
{
    // The box keeps the words users know; which file failed, and why, goes
    // to the log for whoever looks into it.
    try {
        std::rethrow_exception(failure);
    } catch (const playerdata::InOutError &e) {
        if (!e.detail().empty())
            qWarning("mokemoke: %s: %s", e.what(), e.detail().c_str());
    } catch (...) {
    }
    show(messageOf(failure));
}

void inform(const QString &message) { showBox(message, QMessageBox::Information); }

namespace {
// One box at a time from guarded handlers. Window thread only.
bool g_guardBoxOpen = false;
}  // namespace

bool Guard::run(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString message = messageOf(failure);
        if (g_guardBoxOpen || message == m_lastShown) {
            qWarning("mokemoke: %s", qUtf8Printable(message));
            return false;
        }
        m_lastShown = message;
        g_guardBoxOpen = true;
        // The box's own event loop runs timers, whose handlers may fail meanwhile.
        struct Closed {
            ~Closed() { g_guardBoxOpen = false; }
        } closed;
        showFailure(failure);
        return false;
    }
}

bool guard(const std::function<void()> &handler) { return Guard().run(handler); }

}  // namespace errorbox
