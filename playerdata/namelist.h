// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "files/inputfile.h"

namespace playerdata {

using files::InputFile;

// The earlier game's list of names (dat/name.dat): raw bytes in the system
// code page, one entry per line, never converted and never written.
inline constexpr std::size_t kNameCount = 226;  // the earlier game's list length
using NameList = std::array<std::string, kNameCount>;

// Reads the name list from the bytes of name.dat with the text-file rules of
// TextReader: line 1 is entry 0, each entry is its whole line, lines after the
// last entry are ignored and never read, entries without a line become empty.
// Fails only as reading the file does.
void readNameList(InputFile &file, NameList &names);
void readNameList(std::string_view bytes, NameList &names);

}  // namespace playerdata
