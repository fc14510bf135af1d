// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Feeds arbitrary bytes to the my.dat and name.dat readers. Besides crashes,
// hangs and stray reads, it stops on any broken promise of the readers:
// an error other than 106, or a record that does not survive being written
// and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "einouterror.h"
#include "namelist.h"
#include "playerdata.h"
#include "playerfile.h"

using namespace playerdata;

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(bytes), size);

    NameList names;
    readNameList(input, names);

    // On the heap: a record is some 15 KB and a few are alive at once.
    auto data = std::make_unique<PlayerData>();
    try {
        readPlayerFile(input, *data);
    } catch (const EInOutError &e) {
        check(e.code() == EInOutError::kInvalidNumber);
        return 0;
    }

    const std::string written = writePlayerFile(*data);
    // Every value a record can hold reads back from the file written for it.
    auto again = std::make_unique<PlayerData>();
    try {
        readPlayerFile(written, *again);
    } catch (const EInOutError &) {
        check(false);
    }
    check(again->PlayerRecord == data->PlayerRecord && again->ExtraValue == data->ExtraValue);
    check(writePlayerFile(*again) == written);
    return 0;
}
