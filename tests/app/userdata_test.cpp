// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// A copy installed for every user keeps the player's data in the user's own
// folder: the window reads and resets that copy by the same rules, and never
// writes beside the program.

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "modalbox.h"
#include "playerfile.h"
#include "testprogramfolder.h"
#include "tform1.h"

namespace {

const QString kYes = QStringLiteral("はい(&Y)");
// "★ソルベーナ ver1.0" in Shift-JIS, then two empty lines; every line ends in CR LF.
const std::string kResultsFile("\x81\x9a\x83\x5c\x83\x8b\x83\x78\x81\x5b\x83\x69 ver1.0\r\n\r\n\r\n");

std::optional<std::string> readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device entropy;
        home = std::filesystem::temp_directory_path()
               / ("mokemoke-userdata-test-" + std::to_string(entropy()) + std::to_string(entropy()));
        std::filesystem::create_directories(home);
        folders::seedUserData(userFolder());
        // The user has played since: more money than any reset gives.
        playerdata::PlayerData played;
        playerdata::applyGameDefaults(played.PlayerRecord);
        played.PlayerRecord.money = 123456;
        playerdata::SavePlayerData(userFolder(), played);
        std::filesystem::remove(userFolder().resultsFile());
        bundledPlayer = *readBytes(program.programFolder().playerFile());
        bundledListing = listing(program.path()) + listing(program.path() / "dat");
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    folders::ProgramFolder userFolder() const
    {
        return folders::ProgramFolder::withUserData(program.path(), home / "mokemoke");
    }
    static std::string listing(const std::filesystem::path &folder)
    {
        std::string names;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            names += entry.path().filename().string() + "\n";
        return names;
    }
    // The bundled files are as they were shipped.
    void expectProgramUntouched() const
    {
        EXPECT_EQ(*readBytes(program.programFolder().playerFile()), bundledPlayer);
        EXPECT_EQ(listing(program.path()) + listing(program.path() / "dat"), bundledListing);
    }

    TestProgramFolder program;
    std::filesystem::path home;
    std::string bundledPlayer;
    std::string bundledListing;
};

TEST_F(UserData, TheWindowReadsAndResetsTheUsersCopy)
{
    std::unique_ptr<TForm1> form;
    {
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        form = std::make_unique<TForm1>(userFolder());
        EXPECT_TRUE(boxes.seen.empty()) << boxes.seen[0].text.toStdString();
    }
    EXPECT_EQ(form->playerData().PlayerRecord.money, 123456);

    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
    QTest::keyClick(form.get(), Qt::Key_Return);
    ASSERT_EQ(boxes.seen.size(), 1u);

    playerdata::PlayerData reset;
    playerdata::applyGameDefaults(reset.PlayerRecord);
    EXPECT_EQ(readBytes(userFolder().playerFile()), playerdata::writePlayerFile(reset));
    EXPECT_EQ(readBytes(userFolder().resultsFile()), kResultsFile);
    expectProgramUntouched();
}

TEST_F(UserData, AFileMissingFromTheUsersCopyIsReportedAsEverywhere)
{
    struct Case {
        const char *name;
        const char *removed;
        QString shown;
    };
    const Case cases[] = {
        {"no my.dat", "my.dat", QStringLiteral("ﾌｧｲﾙが見つかりません.")},
        {"no name.dat", "name.dat", QStringLiteral("ﾌｧｲﾙが見つかりません.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = userFolder().data() / c.removed;
        const std::string kept = *readBytes(file);
        std::filesystem::remove(file);
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        auto form = std::make_unique<TForm1>(userFolder());
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text, c.shown);
        // Nothing is taken from the bundled copy behind the user's back.
        EXPECT_FALSE(std::filesystem::exists(file));
        expectProgramUntouched();
        form.reset();
        writeBytes(file, kept);
    }
}

} // namespace
