// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/support/testprogramfolder.h"

#include <QString>

#include <array>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "playerdata/playerdata.h"
#include "tests/support/wavbuilder.h"

namespace {

// Lays out a small program folder for tests, with pictures, sounds and player data made on the
// spot. Each picture is filled with one colour of its own, so a test can tell from a pixel which
// picture it sees: colourOf() and pictureOf() translate both ways through the same table.
constexpr int kPictureCount = 13;

// Far apart from each other and from white and black.
constexpr std::array<QRgb, kPictureCount> kColours = {
    0x203080, 0x40a040, 0xa04040, 0x30c0c0, 0xc030c0, 0xc0c030, 0x606060,
    0x8040f0, 0xf08040, 0x40f080, 0x104010, 0x401010, 0x101040,
};

// The smallest PCM wave the mixer accepts: 8-bit mono, a short tick.
void writeWave(const std::filesystem::path &file)
{
    // 400 samples at 11025 Hz last about 36 ms; the level changes between 68 and 188 every 10
    // samples.
    wavtest::Bytes samples(400);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(128 + ((i / 10) % 2 ? 60 : -60));
    wavtest::writeFile(file, wavtest::wav8(11025, 1, samples));
}

}  // namespace

TestProgramFolder::TestProgramFolder()
    : m_path(m_folder.path())
{
    std::filesystem::create_directories(m_path / "cg");
    std::filesystem::create_directories(m_path / "dat");
    for (int n = 0; n < kPictureCount; ++n) {
        QImage picture(300, 200, QImage::Format_RGB888);
        picture.fill(colourOf(n));
        // Room for "12.bmp" and its terminator.
        char name[8];
        std::snprintf(name, sizeof name, "%02d.bmp", n);
        writePicture(cg(name), picture);
    }
    for (const char *sound : {"1.wav", "moji.wav", "2.wav", "baku.wav"})
        writeWave(dat(sound));
    // A game that has been reset once, with an empty name list.
    playerdata::PlayerData data;
    playerdata::applyGameDefaults(data.record);
    playerdata::savePlayerData(programFolder(), data);
    // Removed after the save, so that none is left whether or not one was there; a missing file is
    // no error.
    std::filesystem::remove(programFolder().resultsFile());
    std::ofstream(dat("name.dat"), std::ios::binary) << "";
}

QColor TestProgramFolder::colourOf(int picture)
{
    // at() throws for a number outside the table, negative ones included.
    return QColor::fromRgb(kColours.at(static_cast<std::size_t>(picture)));
}

int TestProgramFolder::pictureOf(const QColor &colour)
{
    // Only an exact match counts: a blended colour gives -1.
    for (int n = 0; n < kPictureCount; ++n)
        if (colourOf(n) == colour)
            return n;
    return -1;
}

void TestProgramFolder::writePicture(const std::filesystem::path &file, const QImage &image)
{
    if (!image.save(QString::fromStdU16String(file.u16string()), "BMP"))
        throw std::runtime_error("cannot write test picture " + file.string());
}
