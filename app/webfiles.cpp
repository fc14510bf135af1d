// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/webfiles.h"

#include <QFile>
#include <QFileDialog>

#include <memory>
#include <string_view>

#include "app/errorbox.h"
#include "files/fileaccess.h"
#include "files/qtpaths.h"
#include "files/safewrite.h"
#include "playerdata/inouterror.h"
#include "playerdata/playerdata.h"
#include "playerdata/playerfile.h"
#include "playerdata/systemerror.h"
#include "session/storysession.h"

namespace webfiles {

void bringPlayerFile(session::StorySession &session, QWidget *parent)
{
    QFileDialog::getOpenFileContent(
        QStringLiteral("my.dat (*.dat);;* (*)"),
        [&session](const QString &name, const QByteArray &content) {
            // No name: the reader chose nothing.
            if (name.isEmpty() || session.resetBeingWritten())
                return;
            errorbox::guard([&] {
                const std::string_view bytes(content.constData(), static_cast<std::size_t>(content.size()));
                // Read into a copy (the name list stays the page's): a file
                // that fails half-way leaves the data in play as it was.
                auto data = std::make_unique<playerdata::PlayerData>(session.playerData());
                bool whole = false;
                try {
                    whole = playerdata::readPlayerFile(bytes, *data);
                } catch (const playerdata::InOutError &e) {
                    // Said as the start says it of my.dat, naming this file.
                    if (e.code() != playerdata::InOutError::kInvalidNumber)
                        throw;
                    throw playerdata::InOutError(e.code(), name.toStdString() + ", " + e.detail());
                }
                // Its bytes as they came (whatever follows the last line
                // included), replacing the page's whole or not at all.
                try {
                    files::writeFileSafely(files::FileAccess::real(), session.folder().playerFile(), bytes);
                } catch (const files::FileError &e) {
                    throw playerdata::systemIoError(e);
                }
                session.takePlayerData(*data, whole);
            });
        },
        parent);
}

void takePlayerFiles(const session::StorySession &session, QWidget *parent)
{
    for (const std::filesystem::path &file : {session.folder().playerFile(), session.folder().resultsFile()}) {
        QFile read(files::toQString(file));
        if (!read.open(QIODevice::ReadOnly))
            continue;
        QFileDialog::saveFileContent(read.readAll(), files::toQString(file.filename()), parent);
    }
}

}  // namespace webfiles
