// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/confirmbox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/boxicon.h"
#include "app/firstlookfilter.h"
#include "app/screen.h"

namespace confirmbox {

namespace {

// The box, its two answers and its first look, not yet shown.
QPushButton *prepare(QMessageBox &box, const QString &question)
{
    // A line break in a question is a carriage return; the box breaks lines
    // only at line feeds.
    QString text = question;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setWindowTitle(QStringLiteral("確認"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    boxicon::set(box, QMessageBox::Question);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape and the close button both press No.
    box.setEscapeButton(no);
    // A press that came with the one that asked is no answer.
    new FirstLookFilter(box);

    // Centred on the screen, not over the window that asked.
    box.adjustSize();
    centreOnScreen(box);
    QTimer::singleShot(0, &box, [&box] { centreOnScreen(box); });
    return yes;
}

}  // namespace

bool ask(const QString &question)
{
    QMessageBox box;
    QPushButton *yes = prepare(box, question);
    box.exec();
    return box.clickedButton() == yes;
}

void askThen(const QString &question, std::function<void(bool)> answered)
{
    auto *box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *yes = prepare(*box, question);
    QObject::connect(box, &QDialog::finished, box,
                     [box, yes, answered = std::move(answered)] { answered(box->clickedButton() == yes); });
    // Shown, not opened: open() would make it modal to no window at all.
    box->show();
    // The page gives the focus to the last button, which would make it the
    // default for Enter: Yes takes it back, as the desktop's box starts.
    yes->setFocus();
}

}  // namespace confirmbox
