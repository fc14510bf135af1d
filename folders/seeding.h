// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "folders/programfolder.h"

namespace folders {

// Why the user's data folder could not be made or seeded. what() is the text
// for the reader, in the program's language and UTF-8: it names the folder
// and the system's reason ("ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ /x/mokemoke を用意できません
// (ﾃﾞｨｽｸがいっぱいです)").
class UserDataError : public std::runtime_error {
public:
    // The system refused a step: code says why.
    UserDataError(const std::filesystem::path &folder, std::error_code code);
    // The program's own copy of a file to seed with is missing.
    UserDataError(const std::filesystem::path &folder, const std::filesystem::path &missingBundled);

    // The system's error; empty for a missing bundled file.
    const std::error_code &code() const noexcept { return m_code; }

    // The reader's words for a system error, e.g. no_space_on_device ->
    // "ﾃﾞｨｽｸがいっぱいです".
    static std::string reasonFor(std::error_code code);

private:
    std::error_code m_code;
};

// Gives a user's data folder that does not exist yet the program's bundled
// my.dat and name.dat, as files of the user's own. The folder is made only
// when both can be copied: it appears whole or not at all. A folder that
// holds anything is the user's and is left as it is, even with a file
// missing: that is reported when the data is read, like in a portable copy.
// A file or a link that leads nowhere in the folder's place is reported.
// An empty one holds nothing to lose and is seeded. Nothing happens for a
// portable copy. Throws UserDataError.
void seedUserData(const ProgramFolder &folder);

// Whether name (a bare name in the folder that holds userData) is that of the
// folder a seeding of userData fills before it takes userData's place:
// "mokemoke.new-3f9c02a1b7d4e650". Seeding holds a shared files::FolderLock
// on that folder while one exists.
bool isSeedingFolderOf(const std::filesystem::path &name, const std::filesystem::path &userData);

}  // namespace folders
