// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh empty folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers for tests: bytes in, bytes out, nothing converted.
std::string readBytes(const std::filesystem::path &file);
void writeBytes(const std::filesystem::path &file, std::string_view bytes);

// The names in folder, sorted, to see that nothing was left behind.
std::string folderListing(const std::filesystem::path &folder);
