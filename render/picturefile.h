// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace render {

// A picture read from its file, or why it could not be.
struct PictureFile {
    enum class Failure {
        None,
        CannotOpen,  // missing, unreadable, or not a plain file (a folder, a pipe, a device)
        NotAPicture,  // read, but not a whole picture in the format its name says
    };

    QImage picture;  // null unless the file was read
    Failure failure = Failure::None;
    std::string why;  // what was wrong, for a report; empty when read

    explicit operator bool() const { return failure == Failure::None; }
};

// Reads a picture file in the format its extension names (".bmp": a Windows
// bitmap). Only a plain file is opened: a pipe would block the window's thread
// until someone wrote into it, and a device might never end.
PictureFile readPictureFile(const std::filesystem::path &file);

// Checks a BMP's headers against the file's size: the headers are whole, and
// the pixel data they describe lies inside the file. `head` holds at least the
// file's first kBmpHeadBytes bytes (or the whole file when it is shorter).
// Empty when all is well; otherwise what is wrong.
constexpr std::size_t kBmpHeadBytes = 14 + 124;  // file header and the largest info header
std::string checkBmpSizes(std::string_view head, std::uint64_t fileSize);

}  // namespace render
