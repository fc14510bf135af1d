// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/logcapture.h"
#include "tests/support/pipefile.h"
#include "folders/programfolder.h"
#include "tests/support/tempfolder.h"
#include "render/zoomsetting.h"

namespace {

// Checks how the window zoom is kept in a settings file, and that a file which is not in the
// settings format survives untouched. Tests put bytes at path() with write(), then call load() or
// store() on a ZoomSetting and compare the result and the bytes on disk. load() gives a usable
// zoom together with a problem text, and store() gives an empty string on success or else the
// reason. The later tests add keep(), which delays the write and does it on another thread;
// WatchedWriter records those writes, and ZoomKeeping waits for them while the event loop runs.
class ZoomSettingFile : public ::testing::Test {
protected:
    // The folders above the file do not exist until write() or store() makes them, so a test can
    // start with nothing there.
    std::filesystem::path path() const
    {
        return folder.path() / std::to_string(caseNumber) / "mokemoke" / "mokemoke.conf";
    }
    // A new object for each call, so a load() after a store() cannot answer from a value held in
    // the earlier object.
    render::ZoomSetting setting() const { return render::ZoomSetting(QString::fromStdString(path().string())); }
    void write(const std::string &bytes) const
    {
        std::filesystem::create_directories(path().parent_path());
        writeBytes(path(), bytes);
    }
    // Each case of a table in a file of its own: QSettings takes a file it
    // has read for unchanged while its size and time (to the millisecond)
    // are, and a test writes the next case sooner than that.
    void nextCase() { ++caseNumber; }

    TempFolder folder;
    // Names the folder that path() uses. GoogleTest builds a new fixture for each test, so it
    // starts at 0 every time.
    int caseNumber = 0;
};

TEST_F(ZoomSettingFile, NothingStoredIs1x)
{
    const auto stored = setting().load();
    EXPECT_EQ(stored.zoom, 1);
    EXPECT_TRUE(stored.problem.isEmpty()) << stored.problem.toStdString();
    // Looking for a zoom must have no side effect on disk: load() neither makes the file nor
    // leaves an empty one.
    EXPECT_FALSE(std::filesystem::exists(path())) << "reading made the file";
}

TEST_F(ZoomSettingFile, AStoredZoomIsReadBackAndTheFileMadeWithItsFolder)
{
    ASSERT_EQ(setting().store(3), QString());
    // The folder was not there before, so this also proves that store() made it.
    EXPECT_EQ(readBytes(path()), "[window]\nzoom=3\n");
    EXPECT_EQ(setting().load().zoom, 3);
    // The default zoom is stored like another, so going back to 1 replaces the 3 instead of being
    // ignored.
    ASSERT_EQ(setting().store(1), QString());
    EXPECT_EQ(setting().load().zoom, 1);
}

TEST_F(ZoomSettingFile, OtherSettingsInTheFileAreKept)
{
    write("[general]\ncolour=blue\n\n[window]\nzoom=2\n");
    ASSERT_EQ(setting().store(4), QString());
    const std::string bytes = readBytes(path());
    EXPECT_NE(bytes.find("colour=blue"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("zoom=4"), std::string::npos) << bytes;
}

TEST_F(ZoomSettingFile, WhatIsNoZoomOpensAt1xAndSaysWhy)
{
    struct Case {
        const char *name;
        std::string bytes;
        int zoom;
        const char *problem;  // a part of the reason; empty when there is none
    };
    // A missing key or an empty file is a normal state and gives no problem text, while a value
    // outside 1 to 64 is quoted in the message. The binary case passes its length, 7, because a
    // plain C string would end at the leading zero byte.
    const Case cases[] = {
        {"a zoom", "[window]\nzoom=2\n", 2, ""},
        {"blanks around it", "[window]\nzoom= 2 \n", 2, ""},
        {"no zoom key", "[window]\nsize=3\n", 1, ""},
        {"an empty file", "", 1, ""},
        {"a word", "[window]\nzoom=large\n", 1, "not a whole number from 1 to 64: \"large\""},
        {"zero", "[window]\nzoom=0\n", 1, "\"0\""},
        {"negative", "[window]\nzoom=-2\n", 1, "\"-2\""},
        {"a fraction", "[window]\nzoom=1.5\n", 1, "\"1.5\""},
        {"far too large", "[window]\nzoom=100000\n", 1, "\"100000\""},
        {"comments and other sections", "; mine\n; also\n[other]\nzoom=5\n[window]\nzoom=3\n", 3, ""},
        // Qt's format has no '#' comments.
        {"a line starting with #", "# mine\n[window]\nzoom=3\n", 1, "is no settings file of this program"},
        {"cut short", "[window]\nzo", 1, "is no settings file of this program"},
        {"binary garbage", std::string("\0\xff\x01[=\n\xfe", 7), 1, "is no settings file of this program"},
        {"notes of the user's", "my own notes\n", 1, "is no settings file of this program"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before write(), or this case would reuse the file that the last one read.
        nextCase();
        write(c.bytes);
        const auto stored = setting().load();
        EXPECT_EQ(stored.zoom, c.zoom);
        // An empty string in the table means that no problem may be told at all, not that any text
        // will do.
        if (*c.problem == '\0') {
            EXPECT_TRUE(stored.problem.isEmpty()) << stored.problem.toStdString();
        } else {
            EXPECT_TRUE(stored.problem.contains(QString::fromUtf8(c.problem))) << stored.problem.toStdString();
            EXPECT_TRUE(stored.problem.contains(setting().file())) << "the file is named";
        }
    }
}

// A file that is not in the settings format may be the user's own: it is
// never written over, and the message says so.
TEST_F(ZoomSettingFile, AFileThatIsNotOursIsLeftAsItIs)
{
    // The second text holds a valid zoom=2, yet one foreign line is enough to make the whole file
    // off limits.
    for (const std::string bytes : {"my own notes\n", "[window]\nzoom=2\nand a line of mine\n"}) {
        SCOPED_TRACE(bytes);
        nextCase();
        write(bytes);
        const QString why = setting().store(3);
        EXPECT_TRUE(why.contains(QStringLiteral("left as it is"))) << why.toStdString();
        EXPECT_TRUE(why.contains(setting().file()));
        EXPECT_EQ(readBytes(path()), bytes);
    }
}

// Storing changes the zoom alone: every other setting keeps its value, in
// Qt's own layout (its sections and keys in order, a comment gone).
TEST_F(ZoomSettingFile, StoringChangesOnlyTheZoom)
{
    // In the first case the CR LF ends and the blanks around the equals sign go too, and size
    // comes before the new zoom=4. A zoom under [other] is not the window's, so it stays 9 and a
    // [window] section is added.
    const struct {
        const char *what;
        std::string before;
        std::string after;
    } cases[] = {
        {"a zoom there", "; mine\r\n[window]\r\nzoom = 2\r\nsize=1\r\n", "[window]\nsize=1\nzoom=4\n"},
        {"a section without a zoom", "[window]\nsize=1\n", "[window]\nsize=1\nzoom=4\n"},
        {"no such section", "[general]\ncolour=blue\n", "[General]\ncolour=blue\n\n[window]\nzoom=4\n"},
        {"a zoom in another section", "[other]\nzoom=9\n", "[other]\nzoom=9\n\n[window]\nzoom=4\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        write(c.before);
        // An empty reason means that the zoom was written; the assertion ends the test before
        // stale bytes are compared.
        ASSERT_EQ(setting().store(4), QString());
        EXPECT_EQ(readBytes(path()), c.after);
        EXPECT_EQ(setting().load().zoom, 4);
    }
}

#ifdef __unix__
TEST_F(ZoomSettingFile, AnUnreadableFileIsReportedAndLeftAlone)
{
    write("[window]\nzoom=2\n");
    std::filesystem::permissions(path(), std::filesystem::perms::none);
    // Permissions do not stop a user such as root. If the file still opens, the failure cannot be
    // produced here, so the test is skipped.
    if (std::ifstream(path()))
        GTEST_SKIP() << "running as a user who reads everything";
    const auto stored = setting().load();
    EXPECT_EQ(stored.zoom, 1);
    EXPECT_TRUE(stored.problem.contains(QStringLiteral("cannot read"))) << stored.problem.toStdString();
    EXPECT_FALSE(setting().store(3).isEmpty());
    // Reading is allowed again only after load() and store() have met the closed file, so that its
    // bytes can be compared.
    std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
    EXPECT_EQ(readBytes(path()), "[window]\nzoom=2\n");
}
#endif

#if defined(__unix__) && !defined(__APPLE__)
// One rule for the zoom and the player data: without $HOME, the home that
// the password database gives, never the root folder.
TEST(ZoomSettingHome, FollowsTheSameRulesAsThePlayerData)
{
    // Copies the value, because the pointer from getenv may stop being valid once the environment
    // changes. An unset variable gives nullopt, which is kept apart from one set to an empty
    // string.
    const auto saved = [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> home = saved("HOME");
    const std::optional<std::string> config = saved("XDG_CONFIG_HOME");
    const folders::UserEnvironment environment = folders::currentUserEnvironment();
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // Asked once with neither variable and once with XDG_CONFIG_HOME alone: userFile() has to look
    // at the environment at each call for the two answers to differ.
    const QString file = render::ZoomSetting::userFile();
    ::setenv("XDG_CONFIG_HOME", "/config/home", 1);
    const QString fromXdg = render::ZoomSetting::userFile();
    // Restored before the first assertion, since a failing ASSERT leaves the function at once and
    // later tests in this process would run with the changed environment.
    if (home)
        ::setenv("HOME", home->c_str(), 1);
    if (config)
        ::setenv("XDG_CONFIG_HOME", config->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(environment.passwordHome) << "this user has no home in the password database";
    EXPECT_EQ(file.toStdString(), *environment.passwordHome + "/.config/mokemoke/mokemoke.conf");
    EXPECT_EQ(fromXdg.toStdString(), "/config/home/mokemoke/mokemoke.conf");
}
#endif

TEST_F(ZoomSettingFile, AFileThatIsNoPlainFileIsNeitherReadNorReplaced)
{
    // Makes a folder at the very path of the settings file, so the name exists but cannot be read
    // as one.
    std::filesystem::create_directories(path());
    EXPECT_EQ(setting().load().zoom, 1);
    EXPECT_TRUE(setting().load().problem.contains(QStringLiteral("not a plain file")));
    EXPECT_FALSE(setting().store(2).isEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

#ifdef __unix__
TEST_F(ZoomSettingFile, APipeNeverHoldsUpTheStart)
{
    // Only the parent is made here; the last name in the path has to be free for the pipe.
    std::filesystem::create_directories(path().parent_path());
    PipeFile pipe(path());
    ASSERT_TRUE(pipe.made());
    // An ordinary open of a pipe for reading blocks until someone opens it for writing, so load()
    // and store() have to answer without such an open.
    EXPECT_EQ(setting().load().zoom, 1);
    EXPECT_FALSE(setting().store(2).isEmpty());
    EXPECT_FALSE(pipe.waitedOn());
}
#endif

TEST_F(ZoomSettingFile, AHugeFileIsNotRead)
{
    // The file starts with a valid zoom=2, so a result of 1 shows that its start is not used
    // either. The text "too large" tells this refusal from the one for a bad format, which the
    // line of # signs would also earn.
    write("[window]\nzoom=2\n" + std::string(100 * 1024, '#'));
    const auto stored = setting().load();
    EXPECT_EQ(stored.zoom, 1);
    EXPECT_TRUE(stored.problem.contains(QStringLiteral("too large"))) << stored.problem.toStdString();
}

TEST_F(ZoomSettingFile, AFolderThatCannotBeWrittenIsReported)
{
    std::filesystem::create_directories(path().parent_path());
    // Without write permission on the folder no new file can be made in it, though its contents
    // can still be looked up.
    std::filesystem::permissions(path().parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Tries to make a file itself: success means that the permissions do not bind this user, and
    // the test has nothing to show.
    if (std::ofstream(path().parent_path() / "probe"))
        GTEST_SKIP() << "running as a user who writes everywhere";
    EXPECT_FALSE(setting().store(2).isEmpty());
    // The failed store left no file, so the zoom is the default and not the 2 that was asked for.
    EXPECT_EQ(setting().load().zoom, 1);
}

// Also for a user who writes everywhere: a file where the folder should be.
TEST_F(ZoomSettingFile, AFolderThatCannotBeMadeIsReportedAndWhatStandsThereKept)
{
    std::filesystem::create_directories(path().parent_path().parent_path());
    // Only the grandparent is made as a folder. A plain file then takes the name of the parent,
    // and making folders through it fails whatever the user's rights.
    writeBytes(path().parent_path(), "mine");
    const QString why = setting().store(2);
    EXPECT_TRUE(why.contains(setting().file())) << why.toStdString();
    EXPECT_EQ(readBytes(path().parent_path()), "mine");
}

}  // namespace

namespace {

// A writer that notes each zoom it writes, when and on which thread, and
// writes it.
class WatchedWriter {
public:
    struct Write {
        int zoom = 0;
        std::thread::id on;
        std::chrono::steady_clock::time_point at;
    };

    // The function holds a pointer to this object, so the WatchedWriter has to outlive the
    // ZoomSetting that uses it. The tests declare it first, which destroys it last.
    render::ZoomSetting::Writer writer()
    {
        return [this](const QString &file, int zoom) {
            {
                // Noted before the file is written, so once a test sees the new bytes the note is
                // already there. The lock ends with this block and is not held during the disk
                // write.
                const std::lock_guard<std::mutex> held(m_lock);
                m_writes.push_back({zoom, std::this_thread::get_id(), std::chrono::steady_clock::now()});
            }
            return render::ZoomSetting::write(file, zoom);
        };
    }
    // Returns a copy made under the lock, because the writing thread may add to the list while the
    // test looks at it.
    std::vector<Write> writes() const
    {
        const std::lock_guard<std::mutex> held(m_lock);
        return m_writes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Write> m_writes;
};

class ZoomKeeping : public ZoomSettingFile {
protected:
    QString file() const { return QString::fromStdString(path().string()); }
    // Runs the event loop while it polls, for up to 10 seconds: the delay before a write rests on
    // a Qt timer, which a plain sleep on this thread would not let fire. A file that is not there
    // yet just counts as different.
    bool waitForBytes(const std::string &bytes) const
    {
        return QTest::qWaitFor([&] { return bytesIfAny(path()) == bytes; }, 10'000);
    }
};

TEST_F(ZoomKeeping, ABurstOfZoomsIsWrittenOnceStillAndOffTheWindowsThread)
{
    WatchedWriter watched;
    render::ZoomSetting setting(file(), watched.writer());
    // Four choices in a row, each replacing the one before: only the last, 3, may reach the file.
    for (const int zoom : {2, 3, 2, 3})
        setting.keep(zoom);
    // Taken after the last keep(), so the delay measured below is never longer than the true one.
    const auto lastKey = std::chrono::steady_clock::now();
    // No events have been processed since keep(), so a write found here would have been made
    // without the wait.
    EXPECT_TRUE(watched.writes().empty()) << "written before the zoom was still";
    ASSERT_TRUE(waitForBytes("[window]\nzoom=3\n"));
    std::vector<WatchedWriter::Write> writes = watched.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].zoom, 3);
    EXPECT_NE(writes[0].on, std::this_thread::get_id()) << "written on the window's thread";
    // Qt's coarse timers may come up to 5% early.
    EXPECT_GE(writes[0].at - lastKey, std::chrono::milliseconds(render::ZoomSetting::kStillMs * 95 / 100));

    // The next choice is written in its turn.
    setting.keep(1);
    ASSERT_TRUE(waitForBytes("[window]\nzoom=1\n"));
    writes = watched.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].zoom, 1);
    EXPECT_NE(writes[1].on, std::this_thread::get_id());
}

// Closing the window at once after a zoom key loses nothing.
TEST_F(ZoomKeeping, AZoomStillWaitingIsWrittenAsTheSettingGoes)
{
    WatchedWriter watched;
    {
        // The inner scope destroys the setting with its zoom still waiting, as no event loop runs
        // in between.
        render::ZoomSetting setting(file(), watched.writer());
        setting.keep(2);
    }
    // Read without waiting: the destructor may return only when the bytes are in the file,
    // although another thread writes them.
    EXPECT_EQ(bytesIfAny(path()), "[window]\nzoom=2\n");
    const std::vector<WatchedWriter::Write> writes = watched.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].on, std::this_thread::get_id()) << "written on the window's thread";
}

// A file Qt's settings format cannot read may be the user's own: keeping a
// zoom never writes over it, and the log names it.
TEST_F(ZoomKeeping, AFileQtCannotReadIsLeftByteForByteAndNamedInTheLog)
{
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"notes of the user's", "my own notes\n"},
        {"a line of the user's after the zoom", "[window]\nzoom=2\nand a line of mine\n"},
        {"a line starting with #", "# mine\n[window]\nzoom=2\n"},
        {"binary garbage", std::string("\0\xff\x01[=\n\xfe", 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        write(c.bytes);
        // A new capture for each case, so a message from the case before cannot satisfy the
        // checks.
        const LogCapture log;
        {
            // No writer is passed, so this goes through the setting's own default one.
            render::ZoomSetting setting(file());
            setting.keep(3);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return log.has({file(), QStringLiteral("is no settings file of this program")});
                },
                10'000))
                << log.lines().join('\n').toStdString();
        }
        // Compared after the setting is gone, so a write made while it was being destroyed would
        // be caught as well.
        EXPECT_EQ(readBytes(path()), c.bytes);
        EXPECT_TRUE(log.has({file(), QStringLiteral("left as it is")})) << log.lines().join('\n').toStdString();
    }
}

}  // namespace
