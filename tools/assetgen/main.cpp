// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "assetgen.h"

// Usage: assetgen <stage folder>
// Writes <stage>/cg, <stage>/dat and <stage>/mokemoke.png.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <stage folder>\n", argv[0]);
        return 2;
    }
    // Text and painting need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::filesystem::path stage = argv[1];
    try {
        std::filesystem::create_directories(stage / "cg");
        std::filesystem::create_directories(stage / "dat");
        assetgen::writePictures(stage / "cg");
        assetgen::writeIcon(stage / "mokemoke.png");
        assetgen::writeSounds(stage / "dat");
        assetgen::writePlayerData(stage / "dat");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
