// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/namelist.h"

#include "playerdata/textreader.h"

namespace playerdata {

void readNameList(std::string_view bytes, NameList &names)
{
    BytesInput file(bytes);
    // Delegates to the InputFile overload, so both parse alike.
    readNameList(file, names);
}

void readNameList(InputFile &file, NameList &names)
{
    TextReader reader(file);
    // Entries are assigned in place: a read that throws partway leaves earlier names replaced and
    // later ones as they were.
    for (std::string &entry : names) {
        entry = reader.readText();
        reader.skipLine();
    }
}

}  // namespace playerdata
