// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/webfiles.h"

#include <QFile>
#include <QFileDialog>

#include <optional>
#include <string_view>

#include "app/errorbox.h"
#include "files/qtpaths.h"
#include "session/storysession.h"

namespace webfiles {

void bringPlayerFile(session::StorySession &session, QWidget *parent)
{
    // The call returns before a file is chosen and the lambda runs later, so the session, held by
    // reference, must outlive the open chooser.
    QFileDialog::getOpenFileContent(
        QStringLiteral("my.dat (*.dat);;* (*)"),
        [&session](const QString &name, const QByteArray &content) {
            // No name: the reader chose nothing.
            if (name.isEmpty())
                return;
            // The view carries its own length, so zero bytes in the file do not cut it short; it
            // points into content, which is gone once this callback ends.
            const std::optional<session::ResetOutcome> outcome = session.bringPlayerFile(
                std::string_view(content.constData(), static_cast<std::size_t>(content.size())), name.toStdString());
            if (!outcome)
                return;
            if (!outcome->keptCopyNotice.isEmpty())
                errorbox::inform(outcome->keptCopyNotice);
            // Not an alternative to the notice above: an outcome with both shows two boxes, the
            // notice first.
            if (outcome->failure)
                errorbox::showFailure(outcome->failure);
        },
        parent);
}

void takePlayerFiles(const session::StorySession &session, QWidget *parent)
{
    for (const std::filesystem::path &file : {session.folder().playerFile(), session.folder().resultsFile()}) {
        QFile read(files::toQString(file));
        // A file that cannot be opened, such as results not yet written, is passed over silently
        // and the other is still offered.
        if (!read.open(QIODevice::ReadOnly))
            continue;
        QFileDialog::saveFileContent(read.readAll(), files::toQString(file.filename()), parent);
    }
}

}  // namespace webfiles
