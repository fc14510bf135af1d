// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

#include "folders/programfolder.h"

namespace folders {

// Removes what the program itself left behind when it was cut short (killed,
// a power loss) and no running copy of it holds now:
// - the temporary files of a save beside my.dat and the results file
//   ("my.dat.mokemoke-save-3f9c02a1b7d4e650.tmp"), also beside the files
//   they lead to when they are links; one is held while its save holds its
//   folder's lock;
// - the folder that a seeding of userData fills before it takes userData's
//   place ("mokemoke.new-3f9c02a1b7d4e650"), held while its seeding holds
//   the lock of the folder around it.
//   Where folders have no locks (Windows), no start can tell it from one
//   that another copy is filling, and it stays.
// Nothing of another name and nothing held is touched. userData may be empty
// (no user data folder). Returns what was removed, for the log.
std::vector<std::filesystem::path> removeLeftovers(const ProgramFolder &folder,
                                                   const std::filesystem::path &userData);

}  // namespace folders
