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

    // $XDG_CONFIG_HOME/mokemoke/mokemoke.conf (usually ~/.config/mokemoke/).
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
    // Whatever else the file holds is kept.
    QString store(int zoom) const;

private:
    // Why the file must not be read or written; empty when it may.
    QString unusable() const;

    QString m_file;
};

}  // namespace render
