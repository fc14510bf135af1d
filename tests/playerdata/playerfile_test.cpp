// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/playerfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/playerdata/expectedfiles.h"
#include "tests/support/piecesinput.h"
#include "playerdata/playerdata.h"

using namespace playerdata;

namespace {

// Checks the text format of the player file, which has 5145 lines with one value each, in both
// directions. Expected files are built from the reset file's lines, often with one line exchanged,
// then read, and mostly judged by writing the data back and comparing bytes. Many reads start from
// a scribbled record, so that a field the reader skipped differs from one it set. The name list is
// not part of this file, which is why tests copy the names across before comparing whole objects.
PlayerData resetData()
{
    PlayerData data{};
    applyGameDefaults(data.record);
    return data;
}

std::string resetFileWith(std::size_t line, const std::string &text)
{
    auto lines = resetFileLines();
    lines.at(line - 1) = text;
    return crlfFile(lines);
}

// A record that differs from the start state everywhere, to see what a read
// overwrites and what it leaves alone.
PlayerData scribbled()
{
    PlayerData data{};
    // Every line holds 9, which is valid as a number and as a text. The names are not in the file
    // and are marked by hand.
    readPlayerFile(crlfFile(std::vector<std::string>(kPlayerFileLines, "9")), data);
    data.names[0] = "untouched";
    return data;
}

TEST(PlayerFileWriter, ResetRecordGivesTheKnownFile)
{
    const std::string bytes = writePlayerFile(resetData());
    EXPECT_EQ(bytes.size(), 15344u);
    EXPECT_EQ(firstDifference(bytes, crlfFile(resetFileLines())), "");
}

TEST(PlayerFileWriter, WritesPlainDecimalAndTextsUnchanged)
{
    PlayerData data{};
    data.record.name = "\x83\x5c\x83\x8b\n\\x";  // ソル, an LF and a backslash: bytes as they are
    data.record.money = std::numeric_limits<std::int32_t>::min();
    data.record.lv = std::numeric_limits<std::int32_t>::max();
    data.record.knowledge = -5;
    data.record.nums1[0] = 0;
    const std::string bytes = writePlayerFile(data);
    // The first five lines are the name, the three numbers set above and a field left at zero. The
    // LF inside the name does not end its line, only CR LF does.
    EXPECT_TRUE(bytes.starts_with("\x83\x5c\x83\x8b\n\\x\r\n-2147483648\r\n2147483647\r\n-5\r\n0\r\n"))
        << bytes.substr(0, 60);
}

// Whatever a number field holds, the file written for it reads back to it.
TEST(PlayerFileWriter, EveryValueReadsBackFromTheFileItWrites)
{
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Both ends of the 32-bit range with their neighbours, and the values around zero where the
    // sign changes.
    const std::int32_t values[] = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    for (const std::int32_t value : values) {
        SCOPED_TRACE(value);
        PlayerData data = resetData();
        data.record.money = value;  // the first number line
        data.record.clear1 = value;  // kept data
        data.extraValue = value;  // outside the record
        data.record.bed[99].val6 = value;  // a bed's value
        data.record.ward_hygiene = value;  // the last line
        const std::string file = writePlayerFile(data);
        // Starts from other values, so a field can only match if it was read from the file.
        PlayerData again = scribbled();
        ASSERT_FALSE(ioErrorOf([&] { readPlayerFile(file, again); }).has_value());
        // The file carries no names. Without this line the mark set by scribbled() would make the
        // comparison fail.
        again.names = data.names;
        EXPECT_TRUE(again == data);
        EXPECT_EQ(writePlayerFile(again), file);
    }
}

TEST(PlayerFileReader, ReadingTheResetFileAndWritingItBackGivesTheSameBytes)
{
    const std::string file = crlfFile(resetFileLines());
    PlayerData data = scribbled();
    readPlayerFile(file, data);
    EXPECT_EQ(firstDifference(writePlayerFile(data), file), "");
    PlayerData expected = resetData();
    expected.names = data.names;
    EXPECT_TRUE(data == expected);
}

// Every line with a value of its own, to pin each field to its line.
bool isByteLine(std::size_t n)
{
    return (n >= 1015 && n <= 3014) || (n >= 3037 && n <= 4036) || (n >= 4040 && n <= 4139) || (n >= 4142 && n <= 4241);
}

bool isTextLine(std::size_t n) { return n == 1 || (n >= 4444 && n <= 5143 && (n - 4444) % 7 == 0); }

std::string distinctLine(std::size_t n)
{
    if (isTextLine(n))
        return "\x96\xbc\x5c" + std::to_string(n) + "\n \t";  // 名 (trail byte 5C), an LF and blanks stay
    if (isByteLine(n))
        return std::to_string(n % 256);
    return (n % 2 == 0 ? "-" : "") + std::to_string(n * 1000 + 7);
}

std::vector<std::string> distinctLines()
{
    std::vector<std::string> lines;
    for (std::size_t n = 1; n <= kPlayerFileLines; ++n)
        lines.push_back(distinctLine(n));
    return lines;
}

// A round trip finds values that are lost, doubled or cut. It cannot find two fields exchanged in
// the same way by reader and writer; the table of fields further down pins those.
TEST(PlayerFileReader, EveryValueComesBackToItsOwnLine)
{
    const std::string file = crlfFile(distinctLines());
    PlayerData data{};
    readPlayerFile(file, data);
    EXPECT_EQ(firstDifference(writePlayerFile(data), file), "");
}

struct FieldLine {
    const char *field;
    std::size_t line;
    // Fetches the field as text, so numbers, bytes and names can all be compared with the line
    // they should come from.
    std::function<std::string(const PlayerData &)> value;
};

std::string text(std::int64_t n) { return std::to_string(n); }

TEST(PlayerFileReader, FieldsSitOnTheirLines)
{
    const FieldLine cases[] = {
        {"name", 1, [](const PlayerData &d) { return d.record.name; }},
        {"money", 2, [](const PlayerData &d) { return text(d.record.money); }},
        {"explore", 7, [](const PlayerData &d) { return text(d.record.explore); }},
        {"val8", 14, [](const PlayerData &d) { return text(d.record.val8); }},
        {"nums1[999]", 1014, [](const PlayerData &d) { return text(d.record.nums1[999]); }},
        {"flags2[0]", 1015, [](const PlayerData &d) { return text(d.record.flags2[0]); }},
        {"flags1[999]", 3014, [](const PlayerData &d) { return text(d.record.flags1[999]); }},
        {"val9", 3018, [](const PlayerData &d) { return text(d.record.val9); }},
        {"point", 3019, [](const PlayerData &d) { return text(d.record.point); }},
        {"nums2[9]", 3030, [](const PlayerData &d) { return text(d.record.nums2[9]); }},
        {"clear3", 3036, [](const PlayerData &d) { return text(d.record.clear3); }},
        {"ending[23]", 3060, [](const PlayerData &d) { return text(d.record.ending[23]); }},
        {"flags3[99]", 4139, [](const PlayerData &d) { return text(d.record.flags3[99]); }},
        {"val14", 4140, [](const PlayerData &d) { return text(d.record.val14); }},
        {"extraValue", 4141, [](const PlayerData &d) { return text(d.extraValue); }},
        {"flags4[0]", 4142, [](const PlayerData &d) { return text(d.record.flags4[0]); }},
        {"nums3[0]", 4242, [](const PlayerData &d) { return text(d.record.nums3[0]); }},
        {"nums4[0]", 4243, [](const PlayerData &d) { return text(d.record.nums4[0]); }},
        {"nums3[99]", 4440, [](const PlayerData &d) { return text(d.record.nums3[99]); }},
        {"nums4[99]", 4441, [](const PlayerData &d) { return text(d.record.nums4[99]); }},
        {"day_max", 4442, [](const PlayerData &d) { return text(d.record.day_max); }},
        {"val1", 4443, [](const PlayerData &d) { return text(d.record.val1); }},
        {"bed[0].name", 4444, [](const PlayerData &d) { return d.record.bed[0].name; }},
        {"bed[0].val6", 4450, [](const PlayerData &d) { return text(d.record.bed[0].val6); }},
        {"bed[99].name", 5137, [](const PlayerData &d) { return d.record.bed[99].name; }},
        {"bed[99].val1", 5138, [](const PlayerData &d) { return text(d.record.bed[99].val1); }},
        {"bed_max", 5144, [](const PlayerData &d) { return text(d.record.bed_max); }},
        {"ward_hygiene", 5145, [](const PlayerData &d) { return text(d.record.ward_hygiene); }},
    };
    PlayerData data{};
    readPlayerFile(crlfFile(distinctLines()), data);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.value(data), distinctLine(c.line));
    }
}

struct GoodNumber {
    const char *what;
    std::size_t line;  // replaced in the reset file: 2 is money, 1016 the byte entry flags2[1]
    std::string text;  // what the line holds
    std::string writtenAs;  // how the value read is written back
};

TEST(PlayerFileReader, NumberTextsThatAreNumbers)
{
    // Hexadecimal gives the bare 32 bits, so $ffffffff is -1. A number text is at most 32 bytes
    // long: of 31 zeros and "12" only the 1 still counts, and the 2 is dropped with the rest of
    // the line. Byte entries keep the value modulo 256, so 300 becomes 44, and both -1 and $1FF
    // become 255.
    const GoodNumber cases[] = {
        {"leading zeros", 2, "007", "7"},
        {"plus sign", 2, "+7", "7"},
        {"hexadecimal", 2, "$7", "7"},
        {"hexadecimal, lower case, all bits", 2, "$ffffffff", "-1"},
        {"hexadecimal, sign bit only", 2, "$80000000", "-2147483648"},
        {"hexadecimal of 32 bytes with leading zeros", 2, "$" + std::string(29, '0') + "aB", "171"},
        {"largest decimal", 2, "2147483647", "2147483647"},
        {"smallest decimal", 2, "-2147483648", "-2147483648"},
        {"smallest decimal with leading zeros", 2, "-0002147483648", "-2147483648"},
        {"one above the smallest", 2, "-2147483647", "-2147483647"},
        {"minus zero", 2, "-0", "0"},
        {"words after a blank", 2, "12 and words", "12"},
        {"a tab ends the number", 2, "12\tx", "12"},
        {"blanks and control bytes before", 2,
         " \t\x01\x1f"
         "12",
         "12"},
        {"an LF before is a blank", 2, "\n12", "12"},
        {"33 bytes: the first 32 are the number, the rest goes with the line", 2, std::string(31, '0') + "12", "1"},
        {"byte entry keeps the low 8 bits", 1016, "300", "44"},
        {"byte entry of minus one", 1016, "-1", "255"},
        {"byte entry in hexadecimal", 1016, "$1FF", "255"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData data{};
        readPlayerFile(resetFileWith(c.line, c.text), data);
        // Comparing the whole file also shows that what followed the number, such as "and words",
        // was not taken for the next line's value.
        EXPECT_EQ(firstDifference(writePlayerFile(data), resetFileWith(c.line, c.writtenAs)), "");
    }
}

TEST(PlayerFileReader, NumberTextsThatAreNotNumbersRaise106)
{
    // Decimal texts are held to the signed range, so 2147483648 fails although $80000000 with the
    // same bits is accepted. A sign and a dollar do not go together, and a letter directly after
    // the digits spoils the number, while after a blank it would be ignored.
    const std::pair<const char *, std::string> cases[] = {
        {"one past the largest", "2147483648"},
        {"one past the smallest", "-2147483649"},
        {"one past the smallest, unsigned", "2147483649"},
        {"hexadecimal one past FFFFFFFF", "$100000000"},
        {"plus alone", "+"},
        {"minus alone", "-"},
        {"dollar alone", "$"},
        {"letter after the digits", "12x"},
        {"sign before hexadecimal", "-$7"},
        {"plus before hexadecimal", "+$7"},
        {"not a hexadecimal digit", "$G"},
        {"two signs", "--7"},
        {"exponent", "1e3"},
        {"C hexadecimal", "0x10"},
        {"digit group", "1,000"},
        {"33 ones: cut to 32, still out of range", std::string(33, '1')},
        {"full-width digit in Shift-JIS", "\x82\x56"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const std::string &numberText = c.second;
        // Every field holds 9 beforehand, which tells a field that was left alone from one that
        // was set to zero.
        PlayerData data = scribbled();
        const auto error = ioErrorOf([&] { readPlayerFile(resetFileWith(2, numberText), data); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), 106);
        EXPECT_STREQ(error->what(), "入力値が数値ではありません");
        EXPECT_EQ(data.record.name, "");  // line 1 was read
        EXPECT_EQ(data.record.money, 9);  // the invalid field keeps what it held
        EXPECT_EQ(data.record.lv, 9);  // and so do the fields after it
        EXPECT_EQ(data.names[0], "untouched");
    }
}

TEST(PlayerFileReader, AnInvalidNumberKeepsTheRecordAsFarAsItWasRead)
{
    PlayerData data = scribbled();
    // The bad line lies deep in the file, behind the large blocks, so the values before it and
    // after it can both be checked.
    const auto error = ioErrorOf([&] { readPlayerFile(resetFileWith(3015, "12x"), data); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 106);
    // Lines 1 to 3014 came from the file...
    EXPECT_EQ(data.record.money, 500);
    EXPECT_EQ(data.record.nums1[1], 3);
    EXPECT_EQ(data.record.flags2[21], 1);
    EXPECT_EQ(data.record.flags2[5], 0);
    EXPECT_EQ(data.record.flags1[999], 0);
    // ...val10 on line 3015 and everything after it are as before.
    EXPECT_EQ(data.record.val10, 9);
    EXPECT_EQ(data.record.ending[23], 9);
    EXPECT_EQ(data.extraValue, 9);
    EXPECT_EQ(data.record.bed[0].name, "9");
    EXPECT_EQ(data.record.ward_hygiene, 9);
}

TEST(PlayerFileReader, AnInvalidNumberIsNamedWithItsLine)
{
    PlayerData data{};
    // Blank lines and a lone CR count; an LF alone does not end a line.
    const auto error = ioErrorOf([&] { readPlayerFile("name\r\n\r\n\r\n7\n\r8\r\n\x82\x56 and more\r\n", data); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 106);
    // Only the text up to the blank is quoted. The path is missing because the reader is given
    // bytes; a load from the folder puts it in front.
    EXPECT_EQ(error->detail(), "line 6: \"\x82\x56\" is no number");
}

TEST(PlayerFileReader, BlankLinesBeforeANumberArePassedOver)
{
    PlayerData data = scribbled();
    // Three things are passed over before 42: an empty line, a line of blanks, and an LF that is
    // itself a blank at the start of the number's line. After 43 the file ends and the other
    // fields become zero.
    readPlayerFile("Hanako\r\n\r\n \t\r\n\n42\r\n43\r\n", data);
    PlayerData expected{};
    expected.record.name = "Hanako";
    expected.record.money = 42;
    expected.record.lv = 43;
    expected.names = data.names;
    EXPECT_TRUE(data == expected);
}

TEST(PlayerFileReader, AnEmptyLineInsteadOfANumberMovesLaterValuesUpOneLine)
{
    PlayerData data{};
    // The reader looks for explore's number on the following line, and nothing brings it back into
    // step, so each later field takes the value meant for its neighbour.
    readPlayerFile(resetFileWith(7, ""), data);  // explore's line is empty
    EXPECT_EQ(data.record.explore, 10);  // from line 8
    EXPECT_EQ(data.record.action, 10);  // from line 9
    EXPECT_EQ(data.record.action_max, 100);  // from line 10
    EXPECT_EQ(data.record.hygiene, 0);  // from line 11
    EXPECT_EQ(data.record.fame, 1);  // from line 13
    EXPECT_EQ(data.record.bed[0].name, "0");  // a text takes the next line too
    // Each free bed's empty name line, met where a number is expected, moves
    // the values up one more line: the last ones fall off the end.
    EXPECT_EQ(data.record.ward_hygiene, 0);
}

TEST(PlayerFileReader, AFileOfTwentyLinesLoadsThemAndZerosTheRest)
{
    auto lines = resetFileLines();
    lines.resize(20);
    PlayerData data = scribbled();
    readPlayerFile(crlfFile(lines), data);

    PlayerData expected{};
    auto &r = expected.record;
    r.money = 500;
    r.action = r.action_max = 10;
    r.hygiene = 100;
    r.fame = 50;
    r.day = 1;
    for (std::size_t i = 1; i <= 5; ++i)  // lines 16 to 20
        r.nums1[i] = 3;
    expected.names = data.names;
    EXPECT_TRUE(data == expected);
    EXPECT_EQ(data.names[0], "untouched");
}

TEST(PlayerFileReader, LinesAfterTheLastAreIgnored)
{
    PlayerData data{};
    // Either surplus line would raise error 106 if it were read as a number.
    readPlayerFile(crlfFile(resetFileLines()) + "not a number\r\n12x\r\n", data);
    EXPECT_TRUE(data == resetData());
}

TEST(PlayerFileReader, ACarriageReturnAloneEndsALine)
{
    std::string file;
    // Together with the CR LF files this shows that a CR ends the line by itself and that an LF
    // directly after it belongs to the same line end.
    for (const auto &line : resetFileLines())
        file += line + "\r";
    PlayerData data{};
    readPlayerFile(file, data);
    EXPECT_TRUE(data == resetData());
}

// The file comes in pieces; a line end, a number or the end mark may be cut
// between two of them.
TEST(PlayerFileReader, PiecesOfAnySizeReadAsTheWholeFile)
{
    const std::pair<const char *, std::string> files[] = {
        {"a value of its own on every line", crlfFile(distinctLines())},
        {"CR alone, blank lines and an LF alone", "name\r\r\n\r\n \t\n42\r\n43 and words\r7\r\n"},
        {"the end mark inside a number",
         resetFileWith(2,
                       "5\x1A"
                       "00")},
        {"a number text of 33 bytes", resetFileWith(2, std::string(31, '0') + "12")},
        {"an invalid number on line 6", "name\r\n\r\n\r\n7\n\r8\r\n\x82\x56 and more\r\n"},
        {"the smallest value", resetFileWith(3036, "-2147483648")},
    };
    for (const auto &[what, bytes] : files) {
        PlayerData whole = scribbled();
        // Read from a string in one go, this is the reference for every piece size, including its
        // error and whatever it had read before the error.
        const auto wholeError = ioErrorOf([&] { readPlayerFile(bytes, whole); });
        NameList wholeNames;
        readNameList(bytes, wholeNames);
        // Pieces of one byte part every CR from its LF and every digit from the next. The other
        // sizes put the cuts in changing places along the file.
        for (const std::size_t pieceSize : {1, 2, 3, 5, 64}) {
            SCOPED_TRACE(std::string(what) + ", pieces of " + std::to_string(pieceSize));
            PlayerData data = scribbled();
            PiecesInput file(bytes, pieceSize);
            const auto error = ioErrorOf([&] { readPlayerFile(file, data); });
            // Compared after a failure as well: the record must have been filled exactly as far as
            // with the whole file.
            EXPECT_TRUE(data == whole);
            ASSERT_EQ(error.has_value(), wholeError.has_value());
            if (error) {
                EXPECT_EQ(error->detail(), wholeError->detail());
            }

            NameList names;
            // A second input over the same bytes, because the player file reader has already used
            // up the first one.
            PiecesInput nameFile(bytes, pieceSize);
            readNameList(nameFile, names);
            EXPECT_TRUE(names == wholeNames);
        }
    }
}

// Whether the reader took the whole file: a reset may write over a file only
// when nothing in it went unread.
TEST(PlayerFileReader, TellsWhetherAnythingFollowsTheLastLine)
{
    const std::string reset = crlfFile(resetFileLines());
    struct Case {
        const char *what;
        std::string bytes;
        bool whole;
    };
    // What counts is whether bytes were left over, not whether all lines were there, so a short or
    // empty file is whole. A blank line too many is already something unread. An end mark is
    // harmless as the last byte, but not with data behind it.
    const Case cases[] = {
        {"the file as the program writes it", reset, true},
        {"a short file", crlfFile({"name", "500"}), true},
        {"an empty file", "", true},
        {"an end mark as the last byte", reset + "\x1A", true},
        {"an end mark inside, the rest after it", reset.substr(0, 40) + "\x1A" + reset.substr(40), false},
        {"a line more than the file has", reset + "more\r\n", false},
        {"a blank line more", reset + "\r\n", false},
        {"the last line without its line end", reset.substr(0, reset.size() - 2), true},
    };
    for (const Case &c : cases) {
        // A piece of 64 KiB holds the entire file, so any leftover bytes are already in the
        // reader's hands. With pieces of one byte the reader has to ask for more to find them.
        for (const std::size_t pieceSize : {1, 7, 64 * 1024}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieceSize));
            PlayerData data{};
            PiecesInput file(c.bytes, pieceSize);
            EXPECT_EQ(readPlayerFile(file, data), c.whole);
        }
    }
}

// A played game's file with no LF inside a text: the shape a tool that turns
// CR LF into LF can change without losing anything.
std::string playedFile()
{
    std::vector<std::string> lines = distinctLines();
    for (std::size_t n = 1; n <= lines.size(); ++n)
        if (isTextLine(n))
            lines[n - 1] = "\x96\xbc\x5c" + std::to_string(n) + " \t";  // 名 (trail byte 5C) and blanks stay
    return crlfFile(lines);
}

std::string withLineEnds(std::string crlf, std::string_view lineEnd)
{
    std::string converted;
    for (std::size_t start = 0, end; start < crlf.size(); start = end + 2) {
        end = crlf.find("\r\n", start);
        converted.append(crlf, start, end - start).append(lineEnd);
    }
    return converted;
}

// A my.dat copied through a mail program, an archive or a version-control
// checkout has LF where the game wrote CR LF: it reads as its CR LF twin,
// so that a reset keeps its clear counts and endings. A file with any CR
// among its lines (CR alone, mixed) reads as the game's own reader read it.
TEST(PlayerFileReader, LineFeedLineEndsReadAsTheirCarriageReturnTwin)
{
    const std::string twin = playedFile();
    PlayerData twinData = scribbled();
    readPlayerFile(twin, twinData);

    // The old reader on a mixed file: line 1 ends at its CR LF, money is
    // taken past the LF that counts as a blank, and the rest of the file,
    // with no CR in it, is that line's end: every later value is 0.
    const std::string mixed = "name\r\n" + withLineEnds(twin.substr(twin.find("\r\n") + 2), "\n");
    PlayerData mixedData{};
    mixedData.record.name = "name";
    mixedData.record.money = std::stoi(distinctLine(2));

    struct Case {
        const char *what;
        std::string bytes;
        const PlayerData &expected;
        LineEnd lineEnd;
        bool whole;
    };
    const Case cases[] = {
        {"LF only", withLineEnds(twin, "\n"), twinData, LineEnd::LineFeed, true},
        {"LF only, a line more", withLineEnds(twin, "\n") + "more\n", twinData, LineEnd::LineFeed, false},
        {"LF only, the last line without its end",
         withLineEnds(twin, "\n").substr(0, withLineEnds(twin, "\n").size() - 1), twinData, LineEnd::LineFeed, true},
        {"CR LF", twin, twinData, LineEnd::CarriageReturn, true},
        {"CR only", withLineEnds(twin, "\r"), twinData, LineEnd::CarriageReturn, true},
        {"CR LF on line 1, LF after it", mixed, mixedData, LineEnd::CarriageReturn, true},
    };
    for (const Case &c : cases) {
        for (const std::size_t pieceSize : {1, 7, 64 * 1024}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieceSize));
            PlayerData data = scribbled();
            PiecesInput file(c.bytes, pieceSize);
            LineEnd lineEnd{};
            EXPECT_EQ(readPlayerFile(file, data, &lineEnd), c.whole);
            EXPECT_EQ(lineEnd, c.lineEnd);
            PlayerData expected = c.expected;
            expected.names = data.names;
            EXPECT_TRUE(data == expected);
        }
    }
    // What is written back is the game's own file, CR LF, byte for byte.
    PlayerData fromLineFeeds{};
    readPlayerFile(withLineEnds(twin, "\n"), fromLineFeeds);
    EXPECT_EQ(firstDifference(writePlayerFile(fromLineFeeds), twin), "");
}

TEST(PlayerFileReader, ByteOneAEndsTheData)
{
    struct Case {
        const char *what;
        std::string file;
        PlayerData expected;
    };
    PlayerData moneyOnly{};
    moneyOnly.record.money = 500;
    PlayerData nameOnly{};
    nameOnly.record.name = "ab";
    PlayerData five{};
    five.record.money = 5;
    // What stands before the mark still counts: a text cut to "ab" or a number cut from 500 to 5
    // is kept, and everything later is zero. The literals are split after \x1A because the
    // characters that follow are hexadecimal digits and would otherwise become part of the escape.
    const Case cases[] = {
        {"at the start of a line",
         resetFileWith(3,
                       "\x1A"
                       "0"),
         moneyOnly},
        {"inside a text",
         resetFileWith(1,
                       "ab\x1A"
                       "cd"),
         nameOnly},
        {"inside a number",
         resetFileWith(2,
                       "5\x1A"
                       "00"),
         five},
        {"as the only byte", "\x1A", PlayerData{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData data = scribbled();
        readPlayerFile(c.file, data);
        // A copy, since the case is const and the names still have to be matched.
        PlayerData expected = c.expected;
        expected.names = data.names;
        EXPECT_TRUE(data == expected);
    }
}

TEST(PlayerFileReader, AnEmptyFileGivesTheStartState)
{
    PlayerData data = scribbled();
    readPlayerFile("", data);
    // Here the start state is PlayerData{}, not the game's defaults: money is 0, not the 500 of a
    // reset record. The names keep what they held.
    PlayerData expected{};
    expected.names = data.names;
    EXPECT_TRUE(data == expected);
}

}  // namespace
