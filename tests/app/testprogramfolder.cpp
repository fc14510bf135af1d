// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "testprogramfolder.h"

#include <QString>

#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "paths.h"
#include "playerdata.h"

namespace {

// Builds a throwaway program folder under the system's temporary directory: 13 one-colour
// pictures, four short sounds, a player record with default values and an empty name list. The
// constructor writes the whole tree and the destructor takes it away again. Picture n is filled
// with entry n of one colour table, and a colour is looked up in that same table, so a test can
// tell from a single pixel which file a window has loaded.
constexpr int kPictureCount = 13;

// Far apart from each other and from white and black.
constexpr std::array<QRgb, kPictureCount> kColours = {
    0x203080, 0x40a040, 0xa04040, 0x30c0c0, 0xc030c0, 0xc0c030, 0x606060,
    0x8040f0, 0xf08040, 0x40f080, 0x104010, 0x401010, 0x101040,
};

// The smallest PCM wave the mixer accepts: 8-bit mono, a short tick.
void writeWave(const std::filesystem::path &file)
{
    std::vector<std::uint8_t> samples(400);
    // Ten samples at 68, ten at 188 and so on: i = 0 to 9 subtracts 60, i = 10 to 19 adds it.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(128 + ((i / 10) % 2 ? 60 : -60));
    auto le32 = [](std::ofstream &out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto le16 = [](std::ofstream &out, std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 44 bytes of headers less 8, plus 400
    // samples, gives 436.
    le32(out, 36 + static_cast<std::uint32_t>(samples.size()));
    out.write("WAVEfmt ", 8);
    le32(out, 16);
    le16(out, 1);      // PCM
    le16(out, 1);      // mono
    le32(out, 11025);  // rate
    le32(out, 11025);  // bytes per second
    le16(out, 1);      // block align
    le16(out, 8);      // bits
    out.write("data", 4);
    le32(out, static_cast<std::uint32_t>(samples.size()));
    out.write(reinterpret_cast<const char *>(samples.data()), static_cast<std::streamsize>(samples.size()));
}

} // namespace

TestProgramFolder::TestProgramFolder()
{
    std::random_device entropy;
    m_path = std::filesystem::temp_directory_path()
             / ("mokemoke-app-test-" + std::to_string(entropy()) + std::to_string(entropy()));
    std::filesystem::create_directories(m_path / "cg");
    std::filesystem::create_directories(m_path / "dat");
    for (int n = 0; n < kPictureCount; ++n) {
        QImage picture(300, 200, QImage::Format_RGB888);
        picture.fill(colourOf(n));
        char name[8];
        std::snprintf(name, sizeof name, "%02d.bmp", n);
        writePicture(cg(name), picture);
    }
    for (const char *sound : {"1.wav", "moji.wav", "2.wav", "baku.wav"})
        writeWave(dat(sound));
    // A game that has been reset once, with an empty name list.
    playerdata::PlayerData data;
    playerdata::applyGameDefaults(data.PlayerRecord);
    playerdata::SavePlayerData(programFolder(), data);
    std::filesystem::remove(programFolder().resultsFile());
    // Opening the stream creates the file even though nothing is written into it.
    std::ofstream(dat("name.dat"), std::ios::binary) << "";
}

TestProgramFolder::~TestProgramFolder()
{
    // The overloads taking an error code do not throw; an exception leaving a destructor would end
    // the test program.
    std::error_code ignored;
    // Entries can be deleted only from a writable folder, so the owner's rights come back before
    // the tree is removed.
    std::filesystem::permissions(m_path / "dat", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

QColor TestProgramFolder::colourOf(int picture)
{
    // Throws std::out_of_range outside 0 to 12; a negative number becomes a huge index and is
    // caught too.
    return QColor::fromRgb(kColours.at(static_cast<std::size_t>(picture)));
}

int TestProgramFolder::pictureOf(const QColor &colour)
{
    for (int n = 0; n < kPictureCount; ++n)
        if (colourOf(n) == colour)
            return n;
    return -1;
}

void TestProgramFolder::writePicture(const std::filesystem::path &file, const QImage &image)
{
    if (!image.save(paths::toQString(file), "BMP"))
        throw std::runtime_error("cannot write test picture " + file.string());
}
