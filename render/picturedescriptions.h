// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// What each picture shows, in a sentence a screen reader reads out in its
// place. The file lies beside the pictures: one line per picture, the file
// name, a tab, and the text, in UTF-8 (CR LF or LF line ends, a byte-order
// mark allowed). Blank lines are skipped.
struct PictureDescriptions {
    std::map<std::string, std::string, std::less<>> byFile;
    // Each line that was left out and why, and whatever kept the whole file
    // from being read. A missing file is not a problem: pictures then simply
    // have no description.
    std::vector<std::string> problems;

    // The picture's description; empty when it has none.
    std::string_view of(std::string_view file) const;
};

inline constexpr std::string_view kDescriptionsFile = "descriptions.txt";
// A dozen short sentences take a few kilobytes: anything this large is not
// a description file, and is not read into memory.
inline constexpr std::uintmax_t kMostDescriptionBytes = 256 * 1024;

PictureDescriptions parsePictureDescriptions(std::string_view text);
// Reads the file if it is a plain one (a pipe would block whoever reads it).
PictureDescriptions readPictureDescriptions(const std::filesystem::path &file);

}  // namespace render
