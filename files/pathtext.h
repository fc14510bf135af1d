// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths as text and back, keeping non-ASCII file names intact on every system
// (Windows paths are UTF-16, POSIX ones bytes in the locale's encoding). The
// conversions to and from Qt's strings are in qtpaths.h.
namespace files {

// A path as UTF-8 text, for the messages that name a file. On Windows the
// wide name is converted; elsewhere the name's own bytes are kept as they
// are, whatever their encoding (path::string() would follow the locale on
// Windows and could fail on a name outside its code page).
inline std::string utf8Text(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A name the program spells in UTF-8 (a picture's, say) as a path.
inline std::filesystem::path fromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace files
