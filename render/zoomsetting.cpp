// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "zoomsetting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace render {

namespace {

const QString kZoomKey = QStringLiteral("window/zoom");
// A settings file of one line is a few bytes; one far larger is not ours, and
// reading it whole at every start would only cost time.
constexpr qint64 kLargestFile = 64 * 1024;
// More than any screen holds (a 16K screen fits 54 x 302 pixels): a larger
// stored number is a damaged file, not a choice.
constexpr int kLargestStoredZoom = 64;

}  // namespace

QString ZoomSetting::userFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mokemoke/mokemoke.conf"));
}

QString ZoomSetting::unusable() const
{
    const QFileInfo info(m_file);
    if (!info.exists())
        return {};
    // A pipe or a device would block the start until someone wrote into it.
    if (!info.isFile())
        return QStringLiteral("%1 is not a plain file").arg(m_file);
    if (info.size() > kLargestFile)
        return QStringLiteral("%1 is too large for a settings file: %2 > %3 bytes")
            .arg(m_file)
            .arg(info.size())
            .arg(kLargestFile);
    return {};
}

ZoomSetting::Stored ZoomSetting::load() const
{
    Stored stored;
    if (const QString why = unusable(); !why.isEmpty()) {
        stored.problem = why;
        return stored;
    }
    const QSettings settings(m_file, QSettings::IniFormat);
    if (settings.status() == QSettings::FormatError) {
        stored.problem = QStringLiteral("%1 is no settings file").arg(m_file);
        return stored;
    }
    const QVariant value = settings.value(kZoomKey);
    if (!value.isValid())
        return stored;
    bool isNumber = false;
    const int zoom = value.toString().trimmed().toInt(&isNumber);
    if (!isNumber || zoom < 1 || zoom > kLargestStoredZoom) {
        stored.problem = QStringLiteral("the zoom in %1 is not a whole number from 1 to %2: \"%3\"")
                             .arg(m_file)
                             .arg(kLargestStoredZoom)
                             .arg(value.toString().left(40));
        return stored;
    }
    stored.zoom = zoom;
    return stored;
}

QString ZoomSetting::store(int zoom) const
{
    if (const QString why = unusable(); !why.isEmpty())
        return why;
    QSettings settings(m_file, QSettings::IniFormat);
    // A file that is no settings file would be replaced by one holding only
    // the zoom: whatever it held is left alone instead.
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("%1 is no settings file; it is left as it is").arg(m_file);
    settings.setValue(kZoomKey, zoom);
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("cannot write %1").arg(m_file);
    case QSettings::FormatError:
        break;
    }
    return QStringLiteral("%1 is no settings file").arg(m_file);
}

}  // namespace render
