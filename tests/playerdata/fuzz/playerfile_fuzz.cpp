// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Feeds arbitrary bytes to the my.dat and name.dat readers. Besides crashes,
// hangs and stray reads, it stops on any broken promise of the readers:
// an error other than 106, values that depend on the pieces the file comes
// in, or a record that does not survive being written and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "playerdata/inouterror.h"
#include "playerdata/namelist.h"
#include "playerdata/playerdata.h"
#include "playerdata/playerfile.h"
#include "tests/support/piecesinput.h"

using namespace playerdata;

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(bytes), size);

    // The first byte, if any, picks the size of the pieces for a second read.
    const std::size_t pieceSize = input.empty() ? 1 : static_cast<unsigned char>(input.front()) % 8 + 1;

    NameList names;
    readNameList(input, names);
    NameList namesInPieces;
    PiecesInput nameFile(input, pieceSize);
    readNameList(nameFile, namesInPieces);
    check(namesInPieces == names);

    // On the heap: a record is some 15 KB and a few are alive at once.
    auto data = std::make_unique<PlayerData>();
    auto inPieces = std::make_unique<PlayerData>();
    bool invalid = false;
    try {
        readPlayerFile(input, *data);
    } catch (const InOutError &e) {
        check(e.code() == InOutError::kInvalidNumber);
        invalid = true;
    }
    try {
        PiecesInput file(input, pieceSize);
        readPlayerFile(file, *inPieces);
        check(!invalid);
    } catch (const InOutError &e) {
        check(e.code() == InOutError::kInvalidNumber && invalid);
    }
    check(*inPieces == *data);
    if (invalid)
        return 0;

    const std::string written = writePlayerFile(*data);
    // Every value a record can hold reads back from the file written for it.
    auto again = std::make_unique<PlayerData>();
    try {
        readPlayerFile(written, *again);
    } catch (const InOutError &) {
        check(false);
    }
    check(again->record == data->record && again->extraValue == data->extraValue);
    check(writePlayerFile(*again) == written);
    return 0;
}
