// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTimer>

#include <functional>

#include "offthread/job.h"

namespace render {

// The window's zoom as the user last chose it, kept for the user in Qt's
// settings format (QSettings' INI files) in their configuration folder, so
// that the next start opens at it. Nothing stored means 1x: the window as it
// has always been.
class ZoomSetting {
public:
    // Writes a zoom into a settings file, on whatever thread calls it; what
    // went wrong, else empty.
    using Writer = std::function<QString(const QString &file, int zoom)>;

    // A reader pressing Ctrl+Plus three times writes the file once; this
    // long after the last key, the reader has chosen.
    static constexpr int kStillMs = 500;

    // writer: the real one (write) unless a test watches the writing.
    explicit ZoomSetting(QString file, Writer writer = &ZoomSetting::write);
    // A zoom still waiting to be kept is written first, and waited for.
    ~ZoomSetting();
    ZoomSetting(const ZoomSetting &) = delete;
    ZoomSetting &operator=(const ZoomSetting &) = delete;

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
    // Reads the file now.
    Stored load() const;

    // Keeps the zoom for the next start: once no other zoom has come for a
    // moment it is written off the window's thread, so a burst of zoom keys
    // writes once, and the window never waits on the disk. What went wrong
    // is written to the log.
    void keep(int zoom);

    // Writes the zoom now, on the calling thread; what went wrong, else
    // empty. The same as write() on this setting's file.
    QString store(int zoom) const { return write(m_file, zoom); }

    // Writes the zoom into `file`. The other settings in it are kept (a
    // comment is not: Qt's format keeps none). A file that cannot be read, or
    // that Qt's settings format cannot read, is left as it is: it may be the
    // user's own. The file is replaced whole, never written in part.
    static QString write(const QString &file, int zoom);

private:
    void startWriting();
    void finishWriting();

    QString m_file;
    Writer m_writer;
    // The zoom waiting for the stillness that lets it be written.
    int m_toKeep = 1;
    QTimer m_still;
    offthread::Job<QString> m_writing;
};

}  // namespace render
