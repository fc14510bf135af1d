// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// What the two systems' file access share: the save's temporary names, and
// the removal of what a cut-off save left behind.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace playerdata::realfs {

constexpr std::size_t kReadChunk = 64 * 1024;  // few calls for any real data file
constexpr int kNameAttempts = 100;  // a clash of random names is already unlikely

// A name beside target that no other writer picks.
std::filesystem::path temporaryNameFor(const std::filesystem::path &target);
// The folder a file lies in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path &file);
// Removes what saves to target left in its folder when they were cut short
// (a killed process, a power loss): plain files of the temporary-name pattern
// for target, never a folder, a link or a file of any other name. The caller
// makes sure that no running save still writes one of them. Returns the
// files removed.
std::vector<std::filesystem::path> removeLeftovers(const std::filesystem::path &target) noexcept;
// Removes a plain file, never a folder; false if it could not (each system's own).
bool removePlainFile(const std::filesystem::path &file) noexcept;

}  // namespace playerdata::realfs
