// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace folders {
class ProgramFolder;
}  // namespace folders

// The bundled story is made by our own code at build time: each writer fills
// its folder and throws std::runtime_error naming the file it could not write.
namespace assetgen {
void writePictures(const std::filesystem::path &cgDir);  // cg/00.bmp .. cg/12.bmp, cg/descriptions.txt
// The sizes in which desktops look for a program's icon.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// <iconDir>/<n>x<n>/mokemoke.png and <iconDir>/scalable/mokemoke.svg
void writeIcons(const std::filesystem::path &iconDir);
void writeSounds(const std::filesystem::path &datDir);  // dat/1.wav, moji.wav, 2.wav, baku.wav
void writePlayerData(const folders::ProgramFolder &folder);  // dat/my.dat, dat/name.dat
}  // namespace assetgen
