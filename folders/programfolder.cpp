// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programfolder.h"

#include <utility>

namespace folders {

ProgramFolder::ProgramFolder(std::filesystem::path program, std::filesystem::path data,
                             std::filesystem::path results)
    : m_program(std::move(program)), m_data(std::move(data)), m_results(std::move(results))
{
}

ProgramFolder ProgramFolder::portable(std::filesystem::path programDir)
{
    std::filesystem::path data = programDir / "dat";
    std::filesystem::path results = programDir;
    return ProgramFolder(std::move(programDir), std::move(data), std::move(results));
}

ProgramFolder ProgramFolder::withUserData(std::filesystem::path programDir, std::filesystem::path userDataDir)
{
    std::filesystem::path results = userDataDir;
    return ProgramFolder(std::move(programDir), std::move(userDataDir), std::move(results));
}

std::filesystem::path ProgramFolder::resultsFile() const
{
    // "成績.txt", spelt so that no compiler's idea of the source encoding matters.
    return m_results / std::filesystem::path(u8"\u6210\u7e3e.txt");
}

} // namespace folders
