// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// A copy installed for every user keeps the player's data in the user's own
// folder: the window reads and resets that copy by the same rules, and never
// writes beside the program.

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "app/application.h"
#include "tests/support/filebytes.h"
#include "tests/app/modalbox.h"
#include "playerdata/playerfile.h"
#include "folders/seeding.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/support/tmpfsmount.h"

#ifdef __unix__
#include <unistd.h>
#endif

namespace {

const QString kYes = QStringLiteral("はい(&Y)");

class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders::seedUserData(userFolder());
        // The user has played since: more money than any reset gives.
        playerdata::PlayerData played;
        playerdata::applyGameDefaults(played.record);
        played.record.money = 123456;
        playerdata::savePlayerData(userFolder(), played);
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
    OpenWindow form;
    {
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        form = makeWindow(userFolder());
        EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(form.session->playerData().record.money, 123456);

    form->show();
    activate(*form);
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
    QTest::keyClick(form.get(), Qt::Key_Return);
    ASSERT_TRUE(waitForReset(form));
    ASSERT_EQ(boxes.seen().size(), 1u);

    playerdata::PlayerData reset;
    playerdata::applyGameDefaults(reset.record);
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
        auto form = makeWindow(userFolder());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, c.shown);
        // Nothing is taken from the bundled copy behind the user's back.
        EXPECT_FALSE(std::filesystem::exists(file));
        expectProgramUntouched();
        form.reset();
        writeBytes(file, kept);
    }
}

// A copy of the program's folder that cannot be written, as an installed one:
// for root, whom permissions do not stop, on a read-only file system.
class ReadOnlyProgram {
public:
    explicit ReadOnlyProgram(const std::function<void(const std::filesystem::path &)> &prepare)
    {
        prepare(m_program.path());
#ifdef __unix__
        if (::geteuid() == 0) {
            m_mount = std::make_unique<TmpfsMount>(4 << 20);
            if (!m_mount->mounted())
                return;
            std::filesystem::copy(m_program.path(), m_mount->path(), std::filesystem::copy_options::recursive);
            if (m_mount->makeReadOnly())
                m_path = m_mount->path();
        } else {
            std::filesystem::permissions(m_program.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            m_path = m_program.path();
        }
#endif
    }
    // Empty when no read-only copy could be made here.
    const std::filesystem::path &path() const { return m_path; }

private:
    TestProgramFolder m_program;
    std::unique_ptr<TmpfsMount> m_mount;
    std::filesystem::path m_path;
};

// Our own step at start: making the user's data folder. What stops it is
// shown with the folder's name and the system's reason; the start goes on.
TEST(PreparingTheUsersFolder, WhatStopsItIsShownWithTheFolderAndTheReason)
{
    TempFolder home;
    writeBytes(home.path() / "file", "x");
    struct Case {
        const char *name;
        const char *removedFromTheProgram;  // null: the program is whole
        std::filesystem::path userData;
        std::string reason;
    };
    const Case cases[] = {
        {"the data home is a file", nullptr, home.path() / "file" / "mokemoke", "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
        {"the program lacks its name list", "name.dat", home.path() / "share" / "mokemoke",
         "同梱のﾌｧｲﾙ %1 がありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadOnlyProgram program([&](const std::filesystem::path &folder) {
            if (c.removedFromTheProgram)
                std::filesystem::remove(folder / "dat" / c.removedFromTheProgram);
        });
        if (program.path().empty())
            GTEST_SKIP() << "no read-only folder can be made here";
        const QString bundled = QString::fromStdString((program.path() / "dat" / "name.dat").string());
        QString reason = QString::fromStdString(c.reason);
        if (reason.contains(QLatin1String("%1")))
            reason = reason.arg(bundled);
        const QString expected = QStringLiteral("ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ %1 を用意できません (%2)")
                                     .arg(QString::fromStdString(c.userData.string()), reason);

        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        const folders::ProgramFolder folder = Application::prepareFolder(program.path(), c.userData);
        EXPECT_EQ(folder, folders::ProgramFolder::withUserData(program.path(), c.userData));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, expected);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("もけもけねふ"));
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(std::filesystem::exists(c.userData)) << "a folder was made that could not be filled";
    }
}

}  // namespace
