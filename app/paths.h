// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <filesystem>
#include <string_view>

// Conversions that keep non-ASCII file names intact on every system (Windows
// paths are UTF-16, POSIX ones bytes in the locale's encoding).
namespace paths {

inline QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdU16String(path.u16string());
}

inline std::filesystem::path fromQString(const QString &text)
{
    return std::filesystem::path(text.toStdU16String());
}

inline std::filesystem::path fromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace paths
