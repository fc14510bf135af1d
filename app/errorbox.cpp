// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/errorbox.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>

#include <deque>
#include <optional>
#include <utility>

#include "app/apptitle.h"
#include "app/boxicon.h"
#include "playerdata/playerdata.h"
#include "files/qtpaths.h"

namespace errorbox {

namespace {

// One box the program asked for, or only a step to run once the boxes before
// it are closed.
struct Pending {
    struct Box {
        QMessageBox::Icon icon;
        QString text;
    };
    std::optional<Box> box;
    std::function<void()> closed;
};

// The boxes in the order asked, the first of them on screen. Window thread only.
class Queue {
public:
    void add(Pending pending)
    {
        m_waiting.push_back(std::move(pending));
        next();
    }
    bool busy() const { return m_open || !m_waiting.empty(); }

private:
    void next()
    {
        // A step run here may ask for boxes of its own: they join the queue,
        // and this loop takes them in turn.
        if (m_inNext)
            return;
        m_inNext = true;
        while (!m_open && !m_waiting.empty()) {
            Pending pending = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (!pending.box) {
                if (pending.closed)
                    pending.closed();
                continue;
            }
            open(*pending.box, std::move(pending.closed));
        }
        m_inNext = false;
    }

    void open(const Pending::Box &spec, std::function<void()> closed)
    {
        auto *box = new QMessageBox(QMessageBox::NoIcon, kAppTitle, spec.text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        boxicon::set(*box, spec.icon);
        // Before the main window is shown there is nothing to be modal to but
        // the application itself. Shown, not opened: QDialog::open() would
        // make it modal to its parent window, and it has none.
        box->setWindowModality(Qt::ApplicationModal);
        box->setTextFormat(Qt::PlainText);
        m_open = box;
        QObject::connect(box, &QDialog::finished, box, [this, closed = std::move(closed)] {
            m_open = nullptr;
            if (closed)
                closed();
            next();
        });
        box->show();
    }

    std::deque<Pending> m_waiting;
    QPointer<QMessageBox> m_open;
    bool m_inNext = false;
};

Queue &queue()
{
    static Queue boxes;
    return boxes;
}

// Guarded failures' boxes open or waiting. Window thread only.
int g_guardBoxes = 0;

}  // namespace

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

QString failureText(const std::exception_ptr &failure)
{
    QString text = withPeriod(messageOf(failure));
    try {
        std::rethrow_exception(failure);
    } catch (const playerdata::SaveError &e) {
        // The words users know stay the first line; what follows says which
        // file, and why, to a reader who must make room or mend a folder.
        text
            += QLatin1Char('\n') + QStringLiteral("ﾌｧｲﾙ: %1").arg(QDir::toNativeSeparators(files::toQString(e.file())));
        if (!e.reason().empty())
            text += QLatin1Char('\n') + QStringLiteral("原因: %1").arg(QString::fromStdString(e.reason()));
        if (e.playerFileWritten())
            text += QLatin1Char('\n') + QStringLiteral("ﾌﾟﾚｲﾔｰﾃﾞｰﾀは初期化され、保存されています。");
    } catch (...) {
    }
    return text;
}

void show(const QString &message, std::function<void()> closed)
{
    queue().add({Pending::Box{QMessageBox::Critical, withPeriod(message)}, std::move(closed)});
}

void showFailure(const std::exception_ptr &failure, std::function<void()> closed)
{
    // The log names the file as the system met it (a temporary beside it, a
    // link's target) for whoever looks into it.
    try {
        std::rethrow_exception(failure);
    } catch (const playerdata::InOutError &e) {
        if (!e.detail().empty())
            qWarning("mokemoke: %s: %s", e.what(), e.detail().c_str());
    } catch (...) {
    }
    queue().add({Pending::Box{QMessageBox::Critical, failureText(failure)}, std::move(closed)});
}

void inform(const QString &message, std::function<void()> closed)
{
    queue().add({Pending::Box{QMessageBox::Information, message}, std::move(closed)});
}

void afterBoxes(std::function<void()> then) { queue().add({std::nullopt, std::move(then)}); }

bool anyOpen() { return queue().busy(); }

bool Guard::run(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString message = messageOf(failure);
        if (g_guardBoxes > 0 || message == m_lastShown) {
            qWarning("mokemoke: %s", qUtf8Printable(message));
            return false;
        }
        m_lastShown = message;
        // The frames go on while the box is open, and may fail meanwhile.
        ++g_guardBoxes;
        showFailure(failure, [] { --g_guardBoxes; });
        return false;
    }
}

bool guard(const std::function<void()> &handler) { return Guard().run(handler); }

}  // namespace errorbox
