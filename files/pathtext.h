// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace folders {

// A path as UTF-8 text, for the messages that name a file. On Windows the
// wide name is converted; elsewhere the name's own bytes are kept as they
// are, whatever their encoding (path::string() would follow the locale on
// Windows and could fail on a name outside its code page).
inline std::string utf8Text(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace folders
