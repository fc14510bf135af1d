// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/assetgen/assetgen.h"
#include "folders/programfolder.h"

// Usage: assetgen <stage folder> <icon folder>
// Writes <stage>/cg, <stage>/dat and the icon as <icon folder>/<n>x<n>/mokemoke.png.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <stage folder> <icon folder>\n", argv[0]);
        return 2;
    }
    // Text and painting need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The stage is laid out as a portable copy of the program.
    const auto stage = folders::ProgramFolder::portable(argv[1]);
    try {
        std::filesystem::create_directories(stage.pictures());
        std::filesystem::create_directories(stage.sounds());
        assetgen::writePictures(stage.pictures());
        assetgen::writeIcons(argv[2]);
        assetgen::writeSounds(stage.sounds());
        assetgen::writePlayerData(stage);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
