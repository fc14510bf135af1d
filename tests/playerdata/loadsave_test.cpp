// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/playerdata.h"
#include "playerdata/playerfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "tests/playerdata/expectedfiles.h"
#include "tests/playerdata/faultyfileaccess.h"
#include "tests/support/filebytes.h"
#include "folders/programfolder.h"
#include "tests/support/tempfolder.h"
#include "tests/support/tmpfsmount.h"

using namespace playerdata;

namespace {

// Checks loading and saving the player data as a whole, on real files in a temporary program
// folder. A load reads dat/my.dat and then dat/name.dat; a save writes dat/my.dat and then the
// results file beside dat. Each failure must carry its code and message, stop at the step where it
// happened and leave older files whole. FaultyFileAccess records the reads and injects write
// faults, and two last tests repeat the important faults on a small mounted file system.
std::string numberedNames(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += "name " + std::to_string(i) + "\r\n";
    return bytes;
}

// Only the record gets the game's defaults. The extra value and the names stay as PlayerData{}
// makes them, which is also what the reset file and an empty name list load as.
PlayerData resetData()
{
    PlayerData data{};
    applyGameDefaults(data.record);
    return data;
}

// Start-up state that a load must not disturb where it does not read.
PlayerData untouched()
{
    PlayerData data{};
    // Values that no file here yields: the reset file has 500 for money and 0 for the extra value,
    // so 1234 or 77 still being there proves that the load never reached the field.
    data.record.money = 1234;
    data.extraValue = 77;
    data.names[0] = "untouched";
    return data;
}

// A program folder with its dat folder, as the program finds it beside itself.
class ProgramFolder : public ::testing::Test {
public:
    std::filesystem::path program() const { return m_folder.path(); }
    // The qualified name is the program's own folder type, not this fixture. It starts from the
    // same root as the paths below, so the tests look where the program reads and writes.
    folders::ProgramFolder folder() const { return folders::ProgramFolder::portable(program()); }
    std::filesystem::path dat() const { return m_folder.path() / "dat"; }
    std::filesystem::path myDat() const { return dat() / "my.dat"; }
    std::filesystem::path nameDat() const { return dat() / "name.dat"; }
    // The u8 literal gives the path its characters independently of the narrow character set. The
    // file lies beside dat, not in it, so a listing of dat never shows it.
    std::filesystem::path results() const { return m_folder.path() / std::filesystem::path(u8"成績.txt"); }

protected:
    void SetUp() override { std::filesystem::create_directory(dat()); }

private:
    // GoogleTest makes a new fixture object for each test, so no files pass from one test to the
    // next. Loops inside one test have to clean up for themselves.
    TempFolder m_folder;
};

using Load = ProgramFolder;

TEST_F(Load, ReadsThePlayerDataThenTheNameList)
{
    PlayerData saved = resetData();
    saved.record.name = "\x8e\x52\x93\x63";
    writeBytes(myDat(), crlfFile(resetFileLines()).replace(0, 0, "\x8e\x52\x93\x63"));
    writeBytes(nameDat(), numberedNames(10));

    PlayerData data{};
    loadPlayerData(folder(), data);
    EXPECT_EQ(data.record.name, "\x8e\x52\x93\x63");
    EXPECT_TRUE(data.record == saved.record);
    EXPECT_EQ(data.names[9], "name 9");
    EXPECT_EQ(data.names[10], "");
}

// Every way a load fails: the error the player is shown, the files it asked
// for, and how much of the data it had read when it stopped.
TEST_F(Load, AFailureNamesItsCauseAndStopsWhereItHappened)
{
    enum class Kept {
        Everything,  // the data is as it was
        Record,  // the player file was read in full, the names not
        UpToTheBadLine,  // the player file up to the faulty line, the names not
    };
    struct Case {
        const char *name;
        // Lays out the files and says which folder the load is given.
        std::function<folders::ProgramFolder(const Load &)> arrange;
        int code;
        const char *message;
        // What the error's detail starts with, or all of it; none: not checked.
        std::function<std::string(const Load &)> detail;
        // Set for missing files, where only the path and the colon after it are pinned and the
        // rest of the detail is left open. Otherwise the detail must match in full.
        bool detailIsPrefix;
        std::size_t reads;  // 0: not counted
        Kept kept;
    };
    const Case cases[] = {
        {"missing player file: the name list is never opened",
         [](const Load &t) {
             // The name list is there and valid, so the single read counted below shows that the
             // load gave up on the player file and did not merely fail to find the names.
             writeBytes(t.nameDat(), numberedNames(3));
             return t.folder();
         },
         2, "ﾌｧｲﾙが見つかりません", [](const Load &t) { return t.myDat().string() + ": "; }, true, 1, Kept::Everything},
        {"missing data folder: an invalid file name",
         [](const Load &t) { return folders::ProgramFolder::portable(t.program() / "nowhere"); }, 3, "不正なﾌｧｲﾙ名です",
         nullptr, false, 0, Kept::Everything},
        {"a folder in place of the player file",
         [](const Load &t) {
             std::filesystem::create_directory(t.myDat());
             return t.folder();
         },
         5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました", nullptr, false, 0, Kept::Everything},
        {"missing name list: after the player data is loaded",
         [](const Load &t) {
             writeBytes(t.myDat(), crlfFile(resetFileLines()));
             return t.folder();
         },
         2, "ﾌｧｲﾙが見つかりません", [](const Load &t) { return t.nameDat().string() + ": "; }, true, 2, Kept::Record},
        {"an invalid number leaves the name list unread",
         [](const Load &t) {
             auto lines = resetFileLines();
             lines[12] = "12x";  // line 13, day
             writeBytes(t.myDat(), crlfFile(lines));
             writeBytes(t.nameDat(), numberedNames(226));
             return t.folder();
         },
         106, "入力値が数値ではありません",
         [](const Load &t) { return t.myDat().string() + ", line 13: \"12x\" is no number"; }, false, 1,
         Kept::UpToTheBadLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without this, the folder that one case puts at my.dat would
        // be in the way of the next case, which writes a file there.
        std::filesystem::remove_all(dat());
        std::filesystem::create_directory(dat());
        const folders::ProgramFolder from = c.arrange(*this);
        // No fault is set, it only records the reads. A new one per case starts the count from
        // zero.
        FaultyFileAccess files;
        PlayerData data = untouched();
        const auto error = ioErrorOf([&] { loadPlayerData(from, data, files); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
        EXPECT_STREQ(error->what(), c.message);
        // Braced: each EXPECT is an if of its own.
        if (c.detail && c.detailIsPrefix) {
            EXPECT_TRUE(error->detail().starts_with(c.detail(*this))) << error->detail();
        } else if (c.detail) {
            EXPECT_EQ(error->detail(), c.detail(*this));
        }
        if (c.reads) {
            // An ASSERT, because reads[0] must not be touched when nothing was recorded.
            ASSERT_EQ(files.reads.size(), c.reads);
            EXPECT_EQ(files.reads[0], myDat());
        }
        switch (c.kept) {
        case Kept::Everything:
            EXPECT_TRUE(data == untouched());
            break;
        case Kept::Record:
            EXPECT_TRUE(data.record == resetData().record);
            EXPECT_EQ(data.extraValue, 0);
            EXPECT_EQ(data.names[0], "untouched");
            break;
        case Kept::UpToTheBadLine:
            EXPECT_EQ(data.record.money, 500);  // line 2, read before the fault
            EXPECT_EQ(data.names[0], "untouched");
            break;
        }
    }
}

TEST_F(Load, AShortPlayerFileIsNoErrorAndTheNameListIsStillRead)
{
    auto lines = resetFileLines();
    lines.resize(20);
    writeBytes(myDat(), crlfFile(lines));
    writeBytes(nameDat(), numberedNames(300));
    PlayerData data = untouched();
    loadPlayerData(folder(), data);
    EXPECT_EQ(data.record.money, 500);
    EXPECT_EQ(data.record.day_max, 0);
    EXPECT_EQ(data.extraValue, 0);
    EXPECT_EQ(data.names[0], "name 0");
    EXPECT_EQ(data.names[225], "name 225");
}

TEST_F(Load, AnEmptyNameListEmptiesEveryEntry)
{
    writeBytes(myDat(), "");
    writeBytes(nameDat(), "");
    PlayerData data = untouched();
    loadPlayerData(folder(), data);
    // Nothing of the earlier state survives two empty files: money 1234, the extra value 77 and
    // the first name are all gone, and no error is raised.
    EXPECT_TRUE(data == PlayerData{});
}

// Appends lines of tailBytes in all to file, sparse, so that they cost no disk.
void appendHugeLines(const std::filesystem::path &file, std::uintmax_t tailBytes)
{
    constexpr int kLines = 4;
    const std::uintmax_t used = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, used + tailBytes);
    // Opened for reading as well as writing, because a stream opened with out alone would cut the
    // file to nothing.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (int line = 1; line <= kLines; ++line) {
        out.seekp(static_cast<std::streamoff>(used + tailBytes / kLines * line - 2));
        out << "\r\n";
    }
    // Flushing brings a write error to light here. A failed ASSERT leaves only this helper, the
    // calling test goes on.
    ASSERT_TRUE(out.flush());
}

struct UsedPart {
    const char *what;
    std::string myDat;  // what is read of my.dat...
    std::string nameDat;  // ...and of name.dat
    PlayerData expected;
};

// Only the lines that are used are read: what follows them, however large,
// costs neither memory nor reading.
TEST_F(Load, ReadsEachFileOnlyAsFarAsItsLastUsedLine)
{
    constexpr std::uintmax_t kHugeTail = 256 * 1024 * 1024;
    // The allowance is a thousandth of the tail. A reset file of 15344 bytes may cost at most
    // 277488 bytes of reading, while 256 MiB follow it.
    constexpr std::uintmax_t kReadAhead = 256 * 1024;  // more than a reader takes in at once

    PlayerData plain = resetData();
    for (std::size_t i = 0; i < kNameCount; ++i)
        plain.names[i] = "name " + std::to_string(i);

    PlayerData longTexts = plain;
    // Far longer than the read-ahead allowance, so a single line has to be put together from many
    // reads without being cut.
    longTexts.record.name = std::string(3 * 1024 * 1024, 'n');
    longTexts.names[kNameCount - 1] = std::string(3 * 1024 * 1024, 'm');
    // 225 numbered names fill entries 0 to 224, and the long one lands in entry 225, the last that
    // is used.
    std::string longNames = numberedNames(kNameCount - 1) + longTexts.names.back() + "\r\n";

    auto blankLines = resetFileLines();
    blankLines.back() = "\r\n \t\r\n" + blankLines.back();  // passed over before the last value

    const UsedPart cases[] = {
        {"a reset record and 226 names", crlfFile(resetFileLines()), numberedNames(kNameCount), plain},
        {"a name line and a last name of 3 MiB each", longTexts.record.name + crlfFile(resetFileLines()), longNames,
         longTexts},
        {"blank lines before the last value", crlfFile(blankLines), numberedNames(kNameCount), plain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(myDat(), c.myDat);
        // Has to follow writeBytes, since the tail is placed by the size the file has at this
        // point.
        appendHugeLines(myDat(), kHugeTail);
        writeBytes(nameDat(), c.nameDat);
        appendHugeLines(nameDat(), kHugeTail);

        FaultyFileAccess files;
        auto data = std::make_unique<PlayerData>();
        loadPlayerData(folder(), *data, files);
        EXPECT_TRUE(*data == c.expected);
        EXPECT_EQ(data->record.name.size(), c.expected.record.name.size());
        EXPECT_LE(files.bytesRead[myDat()], c.myDat.size() + kReadAhead);
        EXPECT_LE(files.bytesRead[nameDat()], c.nameDat.size() + kReadAhead);
    }
}

using Save = ProgramFolder;

TEST_F(Save, WritesThePlayerFileAndTheResultsFile)
{
    savePlayerData(folder(), resetData());
    EXPECT_EQ(firstDifference(readBytes(myDat()), crlfFile(resetFileLines())), "");
    EXPECT_EQ(readBytes(results()), kResultsFileBytes);
    EXPECT_EQ(folderListing(dat()), "my.dat\n");  // no temporary file left behind
}

TEST_F(Save, ResultsFileIsExactlyItsBytesWhateverTheRecordHolds)
{
    // A name and a clear count that differ from the reset record must not change a byte of the
    // results file.
    PlayerData data = resetData();
    data.record.name = "\x83\x5c\x83\x8b\x83\x78\x81\x5b\x83\x69";
    data.record.clear1 = 3;
    savePlayerData(folder(), data);
    const std::string bytes = readBytes(results());
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes.substr(2, 2), "\x83\x5c");  // ソ, whose second byte is a backslash in ASCII
    EXPECT_EQ(bytes, kResultsFileBytes);
}

TEST_F(Save, ReplacesOlderFilesInsteadOfAppending)
{
    // Both old files are longer than the new ones, 5002 bytes against 25 and 40000 against 15344,
    // so writing over them without cutting them off would show as well as appending would.
    writeBytes(results(), std::string(5000, 'x') + "\r\n");
    writeBytes(myDat(), std::string(40000, '7'));
    savePlayerData(folder(), resetData());
    EXPECT_EQ(readBytes(results()), kResultsFileBytes);
    EXPECT_EQ(readBytes(myDat()).size(), 15344u);
}

TEST_F(Save, CreatesThePlayerFileWhenThereWasNone)
{
    // The path of a first start: the load fails with code 2 and leaves the data as it was, the
    // defaults are applied to it, and the save then creates the file.
    PlayerData data{};
    const auto error = ioErrorOf([&] { loadPlayerData(folder(), data); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 2);
    applyGameDefaults(data.record);
    savePlayerData(folder(), data);
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
}

TEST_F(Save, WhatIsSavedLoadsBackTheSame)
{
    PlayerData data = resetData();
    data.record.name = "\x8d\xb2\x93\xa1\x5c";
    // The awkward values: negative bed numbers, the largest byte in ending, the largest 32-bit
    // number outside the record, and a name that ends in byte 5C.
    data.record.bed[42] = HospitalBed{"\x97\xe9\x96\xd8", -1, 2, -3, 4, -5, 6};
    data.record.ending[23] = 255;
    data.extraValue = 2147483647;
    savePlayerData(folder(), data);
    // Saving does not write the name list, and a load without one fails with code 2. An empty file
    // stands for the empty names in data.
    writeBytes(nameDat(), "");
    PlayerData loaded{};
    loadPlayerData(folder(), loaded);
    EXPECT_TRUE(loaded == data);
}

// A my.dat whose CR LF a tool turned into LF is read as the game wrote it:
// a reset keeps its name, clear counts and endings, and writes the game's
// own CR LF file over it (nothing went unread, so no copy is kept).
TEST_F(Save, ALineFeedFileKeepsItsKeptDataThroughAReset)
{
    PlayerData played = resetData();
    played.record.name = "\x8d\xb2\x93\xa1";
    played.record.money = 12345;
    played.record.clear1 = 3;
    played.record.ending[23] = 1;
    played.extraValue = -77;
    std::string lineFeeds = writePlayerFile(played);
    std::erase(lineFeeds, '\r');
    writeBytes(myDat(), lineFeeds);
    writeBytes(nameDat(), numberedNames(3));

    PlayerData data{};
    PlayerFileState state;
    loadPlayerData(folder(), data, state);
    EXPECT_TRUE(state.readWithLineFeeds);
    EXPECT_TRUE(state.readWhole);
    EXPECT_TRUE(data.record == played.record);
    EXPECT_EQ(data.extraValue, -77);
    EXPECT_EQ(data.names[2], "name 2");

    resetGameData(data);
    savePlayerData(folder(), data, state);
    EXPECT_EQ(data.record.clear1, 3);
    EXPECT_EQ(data.record.money, 2500);  // ending entry 23 is set
    EXPECT_EQ(readBytes(myDat()), writePlayerFile(data));
    EXPECT_TRUE(state.keptCopy.empty());

    // A file the game wrote is read by the old rule, and says so.
    PlayerFileState again;
    loadPlayerData(folder(), data, again);
    EXPECT_FALSE(again.readWithLineFeeds);
}

// A clear count of $80000000 reads as the smallest value, which is written in
// decimal: the next start must read that back, or the kept data after it is
// lost at the following reset.
TEST_F(Save, KeptDataHoldingTheSmallestValueSurvivesResetAfterReset)
{
    auto lines = resetFileLines();
    lines[3034 - 1] = "$80000000";  // clear1
    lines[3036 - 1] = "-2147483648";  // clear3
    lines[3037 + 23 - 1] = "1";  // ending[23]
    writeBytes(myDat(), crlfFile(lines));
    writeBytes(nameDat(), "");
    auto expected = resetFileLines();
    expected[2 - 1] = "2500";  // money, raised by ending[23]
    expected[3034 - 1] = expected[3036 - 1] = "-2147483648";
    expected[3037 + 23 - 1] = "1";
    // The first run reads the hexadecimal text from above. The second and third read the decimal
    // text saved by the run before, with a reset in between each time.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        PlayerData data{};
        loadPlayerData(folder(), data);
        // Written as a difference because 2147483648 does not fit an int, so the plain negative
        // number would not have type int.
        EXPECT_EQ(data.record.clear1, -2147483647 - 1);
        EXPECT_EQ(data.record.clear3, -2147483647 - 1);
        EXPECT_EQ(data.record.ending[23], 1);
        applyGameDefaults(data.record);
        EXPECT_EQ(data.record.money, 2500);
        savePlayerData(folder(), data);
        EXPECT_EQ(firstDifference(readBytes(myDat()), crlfFile(expected)), "");
    }
}

TEST_F(Save, AMissingDataFolderReportsCode3AndWritesNoResultsFile)
{
    std::filesystem::remove(dat());
    const auto error = ioErrorOf([&] { savePlayerData(folder(), resetData()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 3);
    EXPECT_STREQ(error->what(), "不正なﾌｧｲﾙ名です");
    // The save neither made the missing folder nor went on to the results file.
    EXPECT_EQ(folderListing(program()), "");
}

// A failure injected at one step of writing my.dat: the old file stays whole,
// no temporary file is left, and the results file is not attempted.
struct PlayerFileFault {
    const char *what;
    void (*inject)(FaultyFileAccess &);
    int code;
};

TEST_F(Save, AFailureWritingThePlayerFileLeavesTheOldOneWhole)
{
    // The write limits cover both ends: 0 lets nothing through, and 15343 is one byte short of the
    // 15344 a reset file takes. The faults on commit and replace come after all bytes have been
    // written, when a temporary file is sure to exist.
    const PlayerFileFault cases[] = {
        {"read-only folder: the file cannot be made", [](FaultyFileAccess &f) { f.createError = kSystemAccessDenied; },
         5},
        {"disk full part-way through", [](FaultyFileAccess &f) { f.writeLimit = 4096; }, 112},
        {"disk full before the first byte", [](FaultyFileAccess &f) { f.writeLimit = 0; }, 112},
        {"disk full at the very last byte", [](FaultyFileAccess &f) { f.writeLimit = 15343; }, 112},
        {"putting it on the disk fails", [](FaultyFileAccess &f) { f.commitError = kSystemDiskFull; }, 112},
        {"putting it in place is refused", [](FaultyFileAccess &f) { f.replaceError = kSystemAccessDenied; }, 5},
    };
    // As many lines as a real player file but with other contents, so neither a partly nor a fully
    // replaced file can pass for the old one.
    const std::string old = crlfFile(std::vector<std::string>(5145, "9"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(myDat(), old);
        FaultyFileAccess files;
        // Confines the faults to this one file. The results file could be written, so its absence
        // below shows that it was not tried.
        files.faultyTarget = myDat();
        c.inject(files);
        const auto error = ioErrorOf([&] { savePlayerData(folder(), resetData(), files); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(readBytes(myDat()), old);
        EXPECT_EQ(folderListing(dat()), "my.dat\n");
        EXPECT_EQ(folderListing(program()), "dat\n");
    }
}

TEST_F(Save, AFailingResultsFileComesAfterTheWholePlayerFile)
{
    writeBytes(results(), "older results\r\n");
    FaultyFileAccess files;
    files.faultyTarget = results();
    // Three of the 25 bytes fit. The two files are not saved as one unit: the player file is
    // already in place with its new contents and stays, while the results file keeps its older
    // text.
    files.writeLimit = 3;
    const auto error = ioErrorOf([&] { savePlayerData(folder(), resetData(), files); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 112);
    EXPECT_STREQ(error->what(), "I/O ｴﾗｰ (112)");
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
    EXPECT_EQ(readBytes(results()), "older results\r\n");
    EXPECT_EQ(folderListing(program()), "dat\n" + results().filename().string() + "\n");
}

// A failed save says which of its two files failed, as the reader knows it
// (not the temporary file beside it), the system's reason, and whether my.dat
// was written before: then the player data on disk is reset already.
TEST_F(Save, AFailureNamesTheFileItWasWritingAndWhetherMyDatWasWritten)
{
    struct Case {
        const char *what;
        std::filesystem::path faulty;
        bool playerFileWritten;
    };
    const Case cases[] = {
        {"my.dat", myDat(), false},
        {"the results file", results(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(myDat(), crlfFile(std::vector<std::string>(5145, "9")));
        FaultyFileAccess files;
        files.faultyTarget = c.faulty;
        files.writeLimit = 3;
        try {
            savePlayerData(folder(), resetData(), files);
            ADD_FAILURE() << "the save did not fail";
        } catch (const SaveError &e) {
            EXPECT_EQ(e.code(), 112);
            EXPECT_STREQ(e.what(), "I/O ｴﾗｰ (112)");
            EXPECT_EQ(e.file(), c.faulty);
            EXPECT_EQ(e.reason(), std::system_category().message(kSystemDiskFull));
            EXPECT_EQ(e.playerFileWritten(), c.playerFileWritten);
        }
        EXPECT_EQ(readBytes(myDat()) == crlfFile(resetFileLines()), c.playerFileWritten);
    }
}

// The same failures on a real file system of its own, where this machine
// allows mounting one.
class SaveOnTmpfs : public ::testing::Test {
protected:
    // Room for one player file and half of a second one.
    TmpfsMount mount{24 * 1024};

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, and returns before a dat folder
        // is made in a place that is not mounted.
        if (!mount.mounted())
            GTEST_SKIP() << mount.why() << " (the injected failures above cover this)";
        std::filesystem::create_directory(mount.path() / "dat");
    }
    std::filesystem::path myDat() const { return mount.path() / "dat" / "my.dat"; }
};

TEST_F(SaveOnTmpfs, AFullDiskReports112AndKeepsTheOldFile)
{
    PlayerData first = resetData();
    first.record.name = "first";
    // Has to succeed, as it makes the old file. It takes 15349 of the 24576 bytes, which leaves
    // too little for a second file of that size beside it.
    savePlayerData(folders::ProgramFolder::portable(mount.path()), first);
    const std::string old = readBytes(myDat());

    PlayerData second = resetData();
    second.record.name = "second";
    const auto error = ioErrorOf([&] { savePlayerData(folders::ProgramFolder::portable(mount.path()), second); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 112);
    EXPECT_STREQ(error->what(), "I/O ｴﾗｰ (112)");
    EXPECT_EQ(readBytes(myDat()), old);
    EXPECT_EQ(folderListing(mount.path() / "dat"), "my.dat\n");
}

TEST_F(SaveOnTmpfs, AReadOnlyFolderReportsCode5AndKeepsTheOldFile)
{
    const std::string old = crlfFile(std::vector<std::string>(5145, "9"));
    // Comes before the mount is made read-only, after which nothing more can be written there.
    writeBytes(myDat(), old);
    ASSERT_TRUE(mount.makeReadOnly());
    const auto error = ioErrorOf([&] { savePlayerData(folders::ProgramFolder::portable(mount.path()), resetData()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 5);
    EXPECT_STREQ(error->what(), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    EXPECT_EQ(readBytes(myDat()), old);
    EXPECT_EQ(folderListing(mount.path()), "dat\n");
}

}  // namespace
