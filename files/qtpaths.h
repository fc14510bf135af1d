// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

#include "files/pathtext.h"

// Paths to and from Qt's strings, for the parts of the program that use Qt;
// inline, so that the file layer itself needs no Qt.
namespace files {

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

}  // namespace files
