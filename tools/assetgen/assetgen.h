// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "programfolder.h"

// The bundled story is made by our own code at build time: each writer fills
// its folder and throws std::runtime_error naming the file it could not write.
namespace assetgen {
void writePictures(const std::filesystem::path &cgDir);   // cg/00.bmp .. cg/12.bmp
void writeIcon(const std::filesystem::path &file);        // the program's icon as PNG
void writeSounds(const std::filesystem::path &datDir);    // dat/1.wav, moji.wav, 2.wav, baku.wav
void writePlayerData(const folders::ProgramFolder &folder); // dat/my.dat, dat/name.dat
}
