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

#include "filebytes.h"
#include "modalbox.h"
#include "playerfile.h"
#include "tempfolder.h"
#include "testprogramfolder.h"
#include "tform1.h"

namespace {

const QString kYes = QStringLiteral("はい(&Y)");

class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders::seedUserData(userFolder());
        // The user has played since: more money than any reset gives.
        playerdata::PlayerData played;
        playerdata::applyGameDefaults(played.PlayerRecord);
        played.PlayerRecord.money = 123456;
        playerdata::SavePlayerData(userFolder(), played);
        std::filesystem::remove(userFolder().resultsFile());
        bundledPlayer = *bytesIfAny(program.programFolder().playerFile());
        bundledListing = listing(program.path()) + listing(program.path() / "dat");
    }

    folders::ProgramFolder userFolder() const
    {
        return folders::ProgramFolder::withUserData(program.path(), home.path() / "mokemoke");
    }
    static std::string listing(const std::filesystem::path &folder) { return folderListing(folder); }
    // The bundled files are as they were shipped.
    void expectProgramUntouched() const
    {
        EXPECT_EQ(*bytesIfAny(program.programFolder().playerFile()), bundledPlayer);
        EXPECT_EQ(listing(program.path()) + listing(program.path() / "dat"), bundledListing);
    }

    TestProgramFolder program;
    TempFolder home;  // the user's own data folders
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
    EXPECT_EQ(bytesIfAny(userFolder().playerFile()), playerdata::writePlayerFile(reset));
    EXPECT_EQ(bytesIfAny(userFolder().resultsFile()), kResultsFileBytes);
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
        const std::string kept = *bytesIfAny(file);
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
