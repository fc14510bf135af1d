// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "render/picturedescriptions.h"
#include "tests/support/pipefile.h"
#include "tests/support/tempfolder.h"

namespace {

using Descriptions = std::map<std::string, std::string, std::less<>>;

// One text for the parser with what must come of it. The two results are compared in different
// ways: the kept lines must equal the whole map, so an extra entry fails too, while a problem need
// only contain its expected text, so the messages can say more than is written here.
struct ParseCase {
    const char *name;
    std::string text;
    Descriptions kept;
    // Each problem must contain its text, in order.
    std::vector<std::string> problems;
};

TEST(PictureDescriptions, LinesAreReadAndBadOnesNamed)
{
    const ParseCase cases[] = {
        {"two lines with CR LF",
         "00.bmp\t題の絵。\r\n01.bmp\t草原の絵。\r\n",
         {{"00.bmp", "題の絵。"}, {"01.bmp", "草原の絵。"}},
         {}},
        {"LF, a byte-order mark, blank lines, no last line end",
         "\xEF\xBB\xBF"
         "00.bmp\tA.\n\n\r\n01.bmp\tB.",
         {{"00.bmp", "A."}, {"01.bmp", "B."}},
         {}},
        {"CR alone ends a line",
         "00.bmp\tA.\r01.bmp\tB.\r\r02.bmp\tC.\r",
         {{"00.bmp", "A."}, {"01.bmp", "B."}, {"02.bmp", "C."}},
         {}},
        {"a bad line numbered among CR ends", "00.bmp\tA.\r\rbad\r", {{"00.bmp", "A."}}, {"line 3: no tab"}},
        {"empty file", "", {}, {}},
        {"no tab",
         "00.bmp 題の絵。\n01.bmp\tB.\n",
         {{"01.bmp", "B."}},
         {"line 1: no tab between the file name and the text"}},
        {"no name", "\tA.\n", {}, {"line 1: no file name"}},
        {"no text", "00.bmp\t\r\n", {}, {"line 1: no text after the tab for 00.bmp"}},
        {"second tab", "00.bmp\tA\tB\n", {}, {"line 1: a control character"}},
        {"Shift-JIS, not UTF-8", "00.bmp\t\x82\xa0\x82\xa2\n", {}, {"line 1: not UTF-8"}},
        {"cut in the middle of a character", "00.bmp\t\xe3\x81", {}, {"line 1: not UTF-8"}},
        {"twice: the first is kept",
         "00.bmp\tA.\n00.bmp\tB.\n",
         {{"00.bmp", "A."}},
         {"line 2: 00.bmp is described twice"}},
        {"garbage: a few lines named, the rest counted",
         std::string(20, '\n') + std::string("\x01\x02\n\xff\xfe\n") + std::string(40, 'x') + "\n"
             + std::string("a\nb\nc\nd\ne\nf\ng\nh\ni\n"),
         {},
         {"line 21: no tab", "line 22: not UTF-8", "line 23: no tab", "line 24", "line 25", "line 26", "line 27",
          "line 28", "and 4 more lines"}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const render::PictureDescriptions read = render::parsePictureDescriptions(c.text);
        EXPECT_EQ(read.byFile, c.kept);
        // Must stop the test: the loop below indexes the problems read by the number expected, and
        // a shorter list would be read past its end.
        ASSERT_EQ(read.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_NE(read.problems[i].find(c.problems[i]), std::string::npos) << read.problems[i];
    }
}

TEST(PictureDescriptions, APictureWithoutALineHasNoDescription)
{
    const auto read = render::parsePictureDescriptions("00.bmp\t題の絵。\n");
    EXPECT_EQ(read.of("00.bmp"), "題の絵。");
    EXPECT_EQ(read.of("01.bmp"), "");
    // Names are looked up by exact case, also where the file system itself would take both
    // spellings for one file.
    EXPECT_EQ(read.of("00.BMP"), "");
}

TEST(PictureDescriptions, FilesThatCannotBeReadGiveNoDescriptions)
{
    TempFolder folder;
    const auto file = folder.path() / "descriptions.txt";

    // Missing: nothing to say, and nothing wrong.
    auto read = render::readPictureDescriptions(file);
    // A missing file is told apart from an unreadable one only by the empty problem list; the
    // cases further down have no descriptions either, but one problem each.
    EXPECT_TRUE(read.byFile.empty());
    EXPECT_TRUE(read.problems.empty());

    writeBytes(file, "00.bmp\tA.\n");
    EXPECT_EQ(render::readPictureDescriptions(file).of("00.bmp"), "A.");

    // Too large to be descriptions: not read at all.
    writeBytes(file, "00.bmp\tA.\n" + std::string(render::kMostDescriptionBytes, 'x'));
    // The file is ten bytes over the limit and its first line is a good one, so the empty map
    // shows that not even the readable beginning is used.
    read = render::readPictureDescriptions(file);
    EXPECT_TRUE(read.byFile.empty());
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find("more than"), std::string::npos) << read.problems[0];

    // A folder in its place.
    std::filesystem::remove(file);
    // The path has to be free by now, since a folder cannot be made where a plain file stands.
    std::filesystem::create_directory(file);
    read = render::readPictureDescriptions(file);
    EXPECT_TRUE(read.byFile.empty());
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find("not a plain file"), std::string::npos);
}

TEST(PictureDescriptions, APipeInPlaceOfTheFileIsNotWaitedOn)
{
    TempFolder folder;
    // Declared after the folder and so destroyed before it: the pipe is done with by the time the
    // folder and its contents are removed.
    PipeFile pipe(folder.path() / "descriptions.txt");
    const auto read = render::readPictureDescriptions(folder.path() / "descriptions.txt");
    EXPECT_TRUE(read.byFile.empty());
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find("not a plain file"), std::string::npos);
    EXPECT_FALSE(pipe.waitedOn());
}

}  // namespace
