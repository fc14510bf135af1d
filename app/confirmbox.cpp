// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/confirmbox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/boxicon.h"
#include "app/boxshield.h"
#include "app/firstlookfilter.h"
#include "app/screen.h"

namespace confirmbox {

void ask(const QString &question, QObject *context, std::function<void(bool yes)> answered)
{
    // A line break in a question is a carriage return; the box breaks lines
    // only at line feeds.
    QString text = question;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("確認"), text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    boxicon::set(*box, QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    QPushButton *yes = box->addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box->addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    // Escape and the close button both press No.
    box->setEscapeButton(no);
    // A press that came with the one that asked is no answer.
    new FirstLookFilter(*box);

    // finished comes once for every way the box closes; a close without a
    // button leaves no button clicked: No.
    QObject::connect(box, &QDialog::finished, context,
                     [box, yes, answered = std::move(answered)] { answered(box->clickedButton() == yes); });

    // Centred on the screen, not over the window that asked.
    box->adjustSize();
    centreOnScreen(*box);
    QTimer::singleShot(0, box, [box] { centreOnScreen(*box); });
    // Over the story window, which takes no input meanwhile; not modal, so
    // that a close of that window asked meanwhile reaches it and is done
    // after the answer.
    boxshield::show(*box);
    // Yes has the focus as the box starts, as a desktop's box gives it: a
    // browser page's gives it to the last button, which would make it
    // Enter's.
    yes->setFocus();
}

}  // namespace confirmbox
