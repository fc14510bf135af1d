// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace render {

// The window's zoom as the user last chose it, kept for the user in Qt's
// settings format in their configuration folder, so that the next start opens
// at it. Nothing stored means 1x: the window as it has always been.
class ZoomSetting {
public:
    explicit ZoomSetting(QString file)
        : m_file(std::move(file))
    {
    }

    // $XDG_CONFIG_HOME/mokemoke/mokemoke.conf (usually ~/.config/mokemoke/),
    // the home found as for the player data; empty when there is no home,
    // and then nothing is read or kept.
    static QString userFile();

    const QString &file() const { return m_file; }

    struct Stored {
        int zoom = 1;
        // Why what is stored was not used (the window then opens at 1x);
        // empty when the zoom was read, and when none was stored.
        QString problem;
    };
    Stored load() const;

    // Writes the zoom; what went wrong when it could not be written, else empty.
    // Whatever else the file holds is kept. A file that cannot be read, or
    // that is not in the settings format, is left as it is: it may be the
    // user's own. The file is replaced whole, never written in part.
    QString store(int zoom) const;

private:
    QString m_file;
};

}  // namespace render
