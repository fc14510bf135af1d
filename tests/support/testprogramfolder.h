// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>

#include <filesystem>
#include <string>

#include "folders/programfolder.h"
#include "tests/support/tempfolder.h"

// A temporary program folder laid out as the program expects it: cg/ with
// thirteen pictures, each one solid colour so a test can tell from any pixel
// which picture is on screen, and dat/ with short sounds and the player data.
// Removed again when the fixture goes, even where a test took away the
// right to write in dat/.
class TestProgramFolder {
public:
    TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The folder as the program is given it: a portable copy.
    folders::ProgramFolder programFolder() const { return folders::ProgramFolder::portable(m_path); }
    std::filesystem::path cg(const std::string &file) const { return m_path / "cg" / file; }
    std::filesystem::path dat(const std::string &file) const { return m_path / "dat" / file; }

    // The colour of cg/<nn>.bmp.
    static QColor colourOf(int picture);
    // Which picture a pixel colour belongs to, or -1.
    static int pictureOf(const QColor &colour);

    static void writePicture(const std::filesystem::path &file, const QImage &image);
    void remove(const std::filesystem::path &file) const { std::filesystem::remove(file); }

private:
    TempFolder m_folder;
    const std::filesystem::path &m_path;
};
