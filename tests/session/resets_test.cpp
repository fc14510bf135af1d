// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// What the session writes of the player data (the two resets and a player
// file the reader brings in): the data in memory, the files on disk, and what
// it tells of a failure or of a file it kept.

#include <QCoreApplication>

#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <tuple>

#include "tests/support/filebytes.h"
#include "tests/support/heldfileaccess.h"
#include "tests/support/logcapture.h"
#include "playerdata/playerfile.h"
#include "tests/session/sessionfixture.h"

namespace {

class Resets : public SessionTest {
protected:
    void SetUp() override
    {
        // A played game: kept data (clear counts, endings), progress, a bed in use.
        playerdata::PlayerData data;
        auto &r = data.record;
        r.name = "\x82\xe0\x82\xaf";
        r.money = 123456;
        r.day = 40;
        r.clear1 = 3;
        r.ending[23] = 1;
        r.ending[999] = 255;
        r.bed[3].name = "x";
        data.extraValue = -77;
        playerdata::savePlayerData(folder.programFolder(), data);
        std::filesystem::remove(results());
    }

    std::filesystem::path myDat() const { return folder.programFolder().playerFile(); }
    std::filesystem::path results() const { return folder.programFolder().resultsFile(); }
};

TEST_F(Resets, EachResetSetsItsDefaultsAndWritesBothFiles)
{
    struct Case {
        const char *name;
        session::Reset reset;
        std::int32_t money;  // 2500 while ending entry 23 is kept
        std::tuple<int, int, int> kept;  // clear1, ending[23], ending[999]
    };
    const Case cases[] = {
        {"game", session::Reset::Game, 2500, {3, 1, 255}},
        {"all", session::Reset::All, 500, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = started();
        const session::ResetOutcome outcome = s->reset(c.reset);
        EXPECT_FALSE(outcome.failure);
        EXPECT_TRUE(outcome.keptCopyNotice.isEmpty());
        const auto &r = s->playerData().record;
        EXPECT_EQ(r.money, c.money);
        EXPECT_EQ(r.day, 1);
        EXPECT_TRUE(r.bed[3].name.empty());
        EXPECT_EQ(r.name, "\x82\xe0\x82\xaf");
        EXPECT_EQ(std::tuple(r.clear1, int(r.ending[23]), int(r.ending[999])), c.kept);
        EXPECT_EQ(s->playerData().extraValue, -77);
        EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(s->playerData()));
        EXPECT_EQ(bytesIfAny(results()), std::string(playerdata::resultsFileBytes()));
        std::filesystem::remove(results());
    }
}

TEST_F(Resets, TheClickIsAskedToPlayOnItsSlot)
{
    auto s = started();
    s->playClick();
    EXPECT_EQ(mixer->plays, (std::vector<RecordingMixer::Played>{{0, "1.wav"}}));
}

TEST_F(Resets, AFailedWriteIsToldAndTheDataKeepsItsResetValues)
{
    auto s = started();
    const std::string before = *bytesIfAny(myDat());
    std::filesystem::remove_all(folder.path() / "dat");
    const session::ResetOutcome outcome = s->reset(session::Reset::Game);
    ASSERT_TRUE(outcome.failure);
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "不正なﾌｧｲﾙ名です");
    }
    EXPECT_FALSE(std::filesystem::exists(results()));
    EXPECT_EQ(s->playerData().record.money, 2500);
}

TEST_F(Resets, AFileNotReadToItsEndIsKeptAndTheReaderTold)
{
    // Line 2 (money) is no number: reading stops there.
    std::string bytes = *bytesIfAny(myDat());
    const std::size_t at = bytes.find("\r\n") + 2;
    bytes.replace(at, bytes.find("\r\n", at) - at, "12x");
    writeBytes(myDat(), bytes);

    auto s = make();
    EXPECT_THROW(s->start(), std::exception);
    const session::ResetOutcome first = s->reset(session::Reset::Game);
    EXPECT_FALSE(first.failure);
    const std::filesystem::path kept = myDat().string() + ".unread-1";
    EXPECT_TRUE(bytesIfAny(kept) == bytes) << "the unread file was not kept";
    EXPECT_TRUE(first.keptCopyNotice.contains(QString::fromStdString(kept.string())))
        << first.keptCopyNotice.toStdString();
    // Once written, the file is the program's own: no second copy.
    EXPECT_FALSE(s->reset(session::Reset::Game).failure);
    EXPECT_FALSE(std::filesystem::exists(myDat().string() + ".unread-2"));
}

// Whether the condition came true within a time no machine should need, the
// event loop running meanwhile: a reset's outcome comes through it.
template <typename Condition>
bool waitFor(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(Resets, AResetIsWrittenOnAThreadOfItsOwnOneAtATime)
{
    HeldFileAccess files;
    auto s = started();
    s->setFileAccess(files);
    files.hold();
    const std::string before = *bytesIfAny(myDat());
    int told = 0;
    std::optional<session::ResetOutcome> outcome;
    std::thread::id toldOn;
    ASSERT_TRUE(s->startReset(session::Reset::Game, [&](const session::ResetOutcome &written) {
        ++told;
        outcome = written;
        toldOn = std::this_thread::get_id();
    }));
    // The data is reset at once; the file waits for the thread.
    EXPECT_EQ(s->playerData().record.money, 2500);
    ASSERT_TRUE(waitFor([&] { return files.writesBegun(myDat()) == 1; }));
    EXPECT_TRUE(s->resetBeingWritten());
    // A second reset meanwhile is refused and changes nothing.
    EXPECT_FALSE(s->startReset(session::Reset::All, [&](const session::ResetOutcome &) { ++told; }));
    EXPECT_EQ(s->playerData().record.clear1, 3);
    EXPECT_TRUE(bytesIfAny(myDat()) == before);

    files.release();
    ASSERT_TRUE(waitFor([&] { return told == 1; }));
    // Told on the thread that asked, with the outcome itself.
    EXPECT_EQ(toldOn, std::this_thread::get_id());
    EXPECT_FALSE(outcome->failure);
    EXPECT_FALSE(s->resetBeingWritten());
    EXPECT_FALSE(s->finishReset().failure) << "nothing is left to take";
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(s->playerData()));
    EXPECT_EQ(bytesIfAny(results()), std::string(playerdata::resultsFileBytes()));
    EXPECT_EQ(files.writesBegun(myDat()), 1);
}

TEST_F(Resets, ASessionEndsOnlyOnceItsResetIsWritten)
{
    HeldFileAccess files;
    auto s = started();
    s->setFileAccess(files);
    files.hold();
    ASSERT_TRUE(s->startReset(session::Reset::Game, {}));
    ASSERT_TRUE(waitFor([&] { return files.writesBegun(myDat()) == 1; }));
    playerdata::PlayerData written = s->playerData();
    auto ended = std::async(std::launch::async, [&s] { s.reset(); });
    // Still held: the session cannot have ended (if this sees it too early,
    // it only fails to see a fault, never a sound session).
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    files.release();
    ended.get();
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(written));
    EXPECT_EQ(bytesIfAny(results()), std::string(playerdata::resultsFileBytes()));
}

// The bytes of a played my.dat with line 2 (the money) replaced, and
// optionally a line after the last one the program reads.
std::string withMoney(const std::string &record, const std::string &money, const std::string &after = {})
{
    std::string bytes = record;
    const std::size_t at = bytes.find("\r\n") + 2;
    bytes.replace(at, bytes.find("\r\n", at) - at, money);
    return bytes + after;
}

TEST_F(Resets, ABroughtPlayerFileReplacesMyDatAndKeepsOneNotReadToItsEnd)
{
    const std::string played = *bytesIfAny(myDat());
    struct Case {
        const char *name;
        std::string onDisk;  // my.dat as the session starts on it
        std::string brought;
        bool keptFirst;  // the old my.dat kept in my.dat.unread-1
    };
    const Case cases[] = {
        {"read whole: written over", played, withMoney(played, "777"), false},
        {"more after its last line: kept", played + "later\r\n", withMoney(played, "777"), true},
        {"stopped at a bad line: kept", withMoney(played, "12x"), withMoney(played, "777"), true},
        {"the brought file's own extra line is written too", played, withMoney(played, "777", "more\r\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(myDat(), c.onDisk);
        std::filesystem::remove(myDat().string() + ".unread-1");
        auto s = make();
        try {
            s->start();
        } catch (const std::exception &) {
            // A bad line is said at the start; the story goes on.
        }
        const std::optional<session::ResetOutcome> outcome = s->bringPlayerFile(c.brought, "brought.dat");
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->failure);
        EXPECT_TRUE(bytesIfAny(myDat()) == c.brought) << "my.dat is not the brought file, byte for byte";
        EXPECT_EQ(s->playerData().record.money, 777);
        EXPECT_FALSE(std::filesystem::exists(results())) << "the results file belongs to a reset";
        const std::filesystem::path kept = myDat().string() + ".unread-1";
        EXPECT_EQ(bytesIfAny(kept), c.keptFirst ? std::optional(c.onDisk) : std::nullopt);
        EXPECT_EQ(outcome->keptCopyNotice.contains(QString::fromStdString(kept.string())), c.keptFirst)
            << outcome->keptCopyNotice.toStdString();
        // A reset after it keeps the brought file only if that was not read whole.
        std::filesystem::remove(kept);
        EXPECT_FALSE(s->reset(session::Reset::Game).failure);
        EXPECT_EQ(bytesIfAny(kept), c.brought.ends_with("more\r\n") ? std::optional(c.brought) : std::nullopt);
        std::filesystem::remove(kept);
        std::filesystem::remove(results());
    }
}

TEST_F(Resets, ABroughtFileThatDoesNotReadChangesNothing)
{
    auto s = started();
    const std::string before = *bytesIfAny(myDat());
    const std::int32_t money = s->playerData().record.money;
    const std::optional<session::ResetOutcome> outcome
        = s->bringPlayerFile(withMoney(before, "ten"), "brought.dat");
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->failure);
    try {
        std::rethrow_exception(outcome->failure);
    } catch (const playerdata::InOutError &e) {
        EXPECT_EQ(e.code(), playerdata::InOutError::kInvalidNumber);
        // Named as the reader knows it, as the start names my.dat.
        EXPECT_TRUE(e.detail().starts_with("brought.dat, line 2")) << e.detail();
    }
    EXPECT_TRUE(outcome->keptCopyNotice.isEmpty());
    EXPECT_TRUE(bytesIfAny(myDat()) == before);
    EXPECT_EQ(s->playerData().record.money, money);
    EXPECT_FALSE(std::filesystem::exists(myDat().string() + ".unread-1"));
}

TEST_F(Resets, ABroughtFileWaitsForNoResetAndIsRefusedWhileOneIsWritten)
{
    HeldFileAccess files;
    auto s = started();
    s->setFileAccess(files);
    files.hold();
    ASSERT_TRUE(s->startReset(session::Reset::Game, {}));
    ASSERT_TRUE(waitFor([&] { return files.writesBegun(myDat()) == 1; }));
    EXPECT_FALSE(s->bringPlayerFile(withMoney(*bytesIfAny(myDat()), "777"), "brought.dat"));
    files.release();
    EXPECT_FALSE(s->finishReset().failure);
    EXPECT_EQ(s->playerData().record.money, 2500);
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(s->playerData()));
}

// The played game's my.dat, copied through a tool that turned its CR LF into
// LF: the session reads it as the game wrote it and says so in one line, and
// a game reset keeps its clear counts and endings, in the game's own CR LF.
TEST_F(Resets, ALineFeedFileIsReadAsItsTwinAndSaidSoOnce)
{
    std::string lineFeeds = *bytesIfAny(myDat());
    std::erase(lineFeeds, '\r');
    writeBytes(myDat(), lineFeeds);
    const QString said = QStringLiteral("LF alone");
    {
        const LogCapture log;
        auto s = started();
        EXPECT_EQ(log.count(said), 1) << log.lines().join('\n').toStdString();
        EXPECT_EQ(s->playerData().record.money, 123456);
        const session::ResetOutcome outcome = s->reset(session::Reset::Game);
        EXPECT_FALSE(outcome.failure);
        EXPECT_TRUE(outcome.keptCopyNotice.isEmpty());
        const auto &r = s->playerData().record;
        EXPECT_EQ(r.name, "\x82\xe0\x82\xaf");
        EXPECT_EQ(std::tuple(r.clear1, int(r.ending[23]), int(r.ending[999])), std::tuple(3, 1, 255));
        EXPECT_EQ(r.money, 2500);
        EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(s->playerData()));
        EXPECT_EQ(log.count(said), 1);
    }
    // The game's own file says nothing.
    const LogCapture log;
    auto s = started();
    EXPECT_EQ(log.count(said), 0);
}

}  // namespace
