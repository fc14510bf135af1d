// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/zoomsetting.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "files/plainfile.h"
#include "files/qtpaths.h"
#include "folders/programfolder.h"

namespace render {

namespace {

const QString kKey = QStringLiteral("window/zoom");
// A settings file of one line is a few bytes; one far larger is not ours, and
// reading it whole at every start would only cost time.
constexpr std::size_t kLargestFile = 64 * 1024;
// More than any screen holds (a 16K screen fits 54 x 302 pixels): a larger
// stored number is a damaged file, not a choice.
constexpr int kLargestStoredZoom = 64;

// Why the file cannot be given to QSettings, which opens it by name and
// reads it whole: a pipe or a device in its place would hold up whoever
// reads it until someone wrote into it, so its kind is asked of what was
// opened. Empty when it can, and when it is not there.
QString notReadable(const QString &file)
{
    files::PlainFile plain(files::fromQString(file));
    if (plain.notPlain())
        return QStringLiteral("%1 is not a plain file").arg(file);
    if (!plain.isOpen()) {
        if (plain.missing())
            return {};
        return QStringLiteral("cannot read %1: %2").arg(file, QString::fromStdString(plain.why()));
    }
    std::string text;
    if (!plain.readAll(text, kLargestFile))
        return QStringLiteral("cannot read %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(plain.error())));
    if (text.size() > kLargestFile)
        return QStringLiteral("%1 is too large for a settings file: %2 > %3 bytes")
            .arg(file)
            .arg(plain.size())
            .arg(kLargestFile);
    return {};
}

// QSettings' verdict on the whole file. It parses a section only when one of
// its keys is asked for, and knows of a fault only there: every key is asked
// for, so that a line of the user's anywhere counts.
QString qtVerdict(const QSettings &settings, const QString &file)
{
    settings.allKeys();
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("cannot read %1").arg(file);
    case QSettings::FormatError:
        break;
    }
    return QStringLiteral("%1 is no settings file of this program").arg(file);
}

void tellNotKept(const QString &why)
{
    if (!why.isEmpty())
        qWarning("mokemoke: the zoom is not kept for the next start: %s", qUtf8Printable(why));
}

}  // namespace

ZoomSetting::ZoomSetting(QString file, Writer writer)
    : m_file(std::move(file))
    , m_writer(std::move(writer))
{
    m_still.setSingleShot(true);
    m_still.setInterval(kStillMs);
    QObject::connect(&m_still, &QTimer::timeout, [this] { startWriting(); });
}

ZoomSetting::~ZoomSetting()
{
    // A zoom chosen just before the window closed is kept all the same.
    finishWriting();
    if (m_still.isActive()) {
        m_still.stop();
        startWriting();
        finishWriting();
    }
}

QString ZoomSetting::userFile()
{
#if defined(__unix__) && !defined(__APPLE__)
    // The XDG rules, with the same home as the player data: the toolkit
    // takes a missing $HOME for the root folder.
    const std::filesystem::path home = folders::configHome(folders::currentUserEnvironment());
    if (home.empty())
        return {};
    return files::toQString(home / "mokemoke" / "mokemoke.conf");
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mokemoke/mokemoke.conf"));
#endif
}

ZoomSetting::Stored ZoomSetting::load() const
{
    Stored stored;
    if (m_file.isEmpty())
        return stored;
    if (QString why = notReadable(m_file); !why.isEmpty()) {
        stored.problem = std::move(why);
        return stored;
    }
    const QSettings settings(m_file, QSettings::IniFormat);
    const QVariant value = settings.value(kKey);
    if (QString why = qtVerdict(settings, m_file); !why.isEmpty()) {
        stored.problem = std::move(why);
        return stored;
    }
    if (!value.isValid())
        return stored;
    // Digits alone, as the program writes them: "+2" or "0x2" is no choice of ours.
    const QString text = value.toString();
    bool digits = !text.isEmpty() && text.size() <= 2;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    const int zoom = digits ? text.toInt() : 0;
    if (zoom < 1 || zoom > kLargestStoredZoom) {
        stored.problem = QStringLiteral("the zoom in %1 is not a whole number from 1 to %2: \"%3\"")
                             .arg(m_file)
                             .arg(kLargestStoredZoom)
                             .arg(text.left(40));
        return stored;
    }
    stored.zoom = zoom;
    return stored;
}

void ZoomSetting::keep(int zoom)
{
    m_toKeep = zoom;
    m_still.start();
}

void ZoomSetting::startWriting()
{
    // One writing at a time, the newest zoom last: one still running (a slow
    // disk, another copy of the program holding the file's lock) is let end.
    if (m_writing.pending()) {
        m_still.start();
        return;
    }
    m_writing = offthread::Job<QString>::start(
        [writer = m_writer, file = m_file, zoom = m_toKeep] { return writer(file, zoom); }, tellNotKept);
}

void ZoomSetting::finishWriting()
{
    if (!m_writing.pending())
        return;
    tellNotKept(m_writing.wait());
}

QString ZoomSetting::write(const QString &file, int zoom)
{
    if (file.isEmpty())
        return QStringLiteral("there is no home folder to keep it in");
    // A file that is not ours is someone's: it is never written over (and
    // QSettings would write over one it cannot read).
    if (const QString why = notReadable(file); !why.isEmpty())
        return why + QStringLiteral("; it is left as it is");
    QSettings settings(file, QSettings::IniFormat);
    if (const QString why = qtVerdict(settings, file); !why.isEmpty())
        return why + QStringLiteral("; it is left as it is");
    // QSettings makes the folder, and replaces the file through a new one
    // renamed over it once whole.
    settings.setValue(kKey, zoom);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("cannot write %1").arg(file);
    return {};
}

}  // namespace render
