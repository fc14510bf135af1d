// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/inputfile.h"
#include "playerdata/textreader.h"

namespace playerdata {

using files::InputFile;
struct PlayerData;

// dat/my.dat: the record and extraValue as text, one value per line, in an
// order of its own that files already on disk depend on. Writer and reader
// walk the same line table, so what one writes the other reads back.

// Lines in the file; later lines are ignored when reading.
inline constexpr std::size_t kPlayerFileLines = 5145;

// Reads the record and extraValue from the bytes of my.dat with the rules of
// TextReader, its lines ending as LineEndProbe finds (CR LF, or LF in a file
// without a CR, which a tool converted), told in lineEnd when given; a
// byte-table entry keeps the low 8 bits of its number. A file
// that ends early gives 0 and empty for the rest. A line that is no number
// throws InOutError 106: the values before it are read, that field and the
// ones after it keep what they held. The name list is left alone. The file is
// read no further than its last value's line. Returns whether that was the
// whole file: false when bytes follow the last line (more lines, or data
// after an end mark), which a reset must not write over unseen.
bool readPlayerFile(InputFile &file, PlayerData &data, LineEnd *lineEnd = nullptr);
bool readPlayerFile(std::string_view bytes, PlayerData &data);

// The bytes of my.dat: numbers in plain decimal, texts unchanged, CR LF after
// every line. Texts must hold no CR (no text read from a file does).
std::string writePlayerFile(const PlayerData &data);

}  // namespace playerdata
