// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>
#include <string_view>

// Conversions that keep non-ASCII file names intact on every system (Windows
// paths are UTF-16, POSIX ones bytes in the locale's encoding).
namespace paths {

// For showing: a POSIX name whose bytes are not in the locale's encoding (a
// Shift-JIS folder on a UTF-8 system) shows with stand-in characters rather
// than failing. Never open a file by the result: keep the path itself.
inline QString toQString(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdU16String(path.u16string());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

inline std::filesystem::path fromQString(const QString &text)
{
#ifdef _WIN32
    return std::filesystem::path(text.toStdU16String());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

inline std::filesystem::path fromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace paths
