// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The story as a session tells it: what each press, tick and start-up does to
// the scene, the captions, the colours and the sounds asked for.

#include <QDir>

#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/filebytes.h"
#include "files/qtpaths.h"
#include "tests/support/pipefile.h"
#include "tests/session/sessionfixture.h"

namespace {

using Played = RecordingMixer::Played;

// Runs the call and returns the text of the std::exception it throws, or an empty string when it
// throws none, so that a table can list "no failure" as an empty text. Anything else thrown passes
// through and fails the test.
std::string failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

QString shown(const std::filesystem::path &file) { return QDir::toNativeSeparators(files::toQString(file)); }

TEST_F(SessionTest, StartsOnTheTitlePictureWithEverySlotFilled)
{
    auto s = make();
    // 0x3f has bits 0 to 5 set, one for each slot. They are there as soon as the session is made,
    // while the scene stays null until start().
    EXPECT_EQ(mixer->channels(), 0x3f) << "six slots, channels 0..5";
    EXPECT_TRUE(s->scene().isNull());
    s->start();
    EXPECT_EQ(scenePicture(*s), 0);
    EXPECT_EQ(s->scene().format(), QImage::Format_RGB888);
    EXPECT_EQ(s->story().step(), 0);
    EXPECT_TRUE(mixer->plays.empty()) << "start-up only opens the click";
    EXPECT_GE(log.framesAsked, 1) << "the title picture waits to be drawn";
    EXPECT_EQ(s->playerData().record.money, 500);
}

// The story starts before its sound output is open, and a reader's first
// click may come before it is: the click is heard once the output is open,
// and without one the story plays on in silence.
TEST_F(SessionTest, TheStoryPlaysBeforeItsSoundOutputIsOpen)
{
    // What the first two clicks play with the output open from the start.
    std::vector<Played> heard[2];
    {
        auto open = started();
        for (std::vector<Played> &click : heard) {
            ASSERT_TRUE(open->press());
            click = mixer->takePlays();
        }
        ASSERT_FALSE(heard[0].empty());
        ASSERT_EQ(heard[0].front(), (Played{0, "1.wav"}));
    }
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the output opens" : "the output fails");
        session::StorySession s(folder.programFolder(), session::StartupFiles::readWhenAsked(folder.programFolder()),
                                [this] { return now; });
        EXPECT_EQ(s.soundOutput(), sound::EffectOutput::State::Opening);
        s.start();
        EXPECT_EQ(scenePicture(s), 0);
        ASSERT_TRUE(s.press());
        EXPECT_EQ(s.story().step(), 1);
        if (!opens) {
            s.soundOutputFailed();
            EXPECT_EQ(s.soundOutput(), sound::EffectOutput::State::Failed);
            ASSERT_TRUE(s.press());
            EXPECT_EQ(s.story().step(), 2);
            continue;
        }
        auto opened = std::make_unique<RecordingMixer>();
        RecordingMixer &output = *opened;
        s.soundOutputOpened(std::move(opened));
        EXPECT_EQ(s.soundOutput(), sound::EffectOutput::State::Open);
        EXPECT_EQ(output.channels(), 0x3f) << "six slots, channels 0..5";
        EXPECT_EQ(output.takePlays(), heard[0]) << "the early click was not heard as it is with an open output";
        ASSERT_TRUE(s.press());
        EXPECT_EQ(output.takePlays(), heard[1]);
    }
}

// What the scene shows after each step once the frames have run.
int pictureAfter(int step)
{
    // The limits rise, so each branch begins where the one before ended: 22 to 35 give 9, the last
    // picture of the brick animation, and 77 and 78 fall through to 1.
    if (step <= 15)
        return 1;
    if (step <= 21)
        return 2;
    if (step <= 35)
        return 9;
    // The two pictures take turns from 36 to 56: 36 shows 10, 37 shows 11, and 56 ends on 10.
    if (step <= 56)
        return step % 2 == 0 ? 10 : 11;
    if (step <= 76)
        return 12;
    return 1;
}

TEST_F(SessionTest, WholeStoryClickByClick)
{
    auto s = started();
    struct Caption {
        int step;
        const char *text;
    };
    // Only chosen steps are listed. An empty text means that the strip has been cleared, as at 22
    // and 57.
    const Caption captions[] = {
        {1, "！"},
        {20, "僕なら…"},
        {21, "※【レンガを壊す】"},
        {22, ""},
        {25, "顔なんか忘れられてもいい！僕はあいつよりすごいんだ！！みたか！！"},
        {26, "・・・"},
        {56, "・・・"},
        {57, ""},
        {77, ""},
        {78, "だれか僕の顔を思い出してくれよ！！！！！！！"},
    };
    // The observer's log is emptied before each press, so the colour and the caption are carried
    // over here: a step that reports neither leaves the last ones standing.
    story::Colour colour = story::Colour::White;
    std::string caption;  // as the strip shows it: the last caption told
    for (int step = 1; step <= story::kStepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        mixer->plays.clear();
        log.captions.clear();
        ASSERT_TRUE(s->press());
        ASSERT_EQ(s->story().step(), step);
        // Every click is heard first, on its own slot.
        ASSERT_FALSE(mixer->plays.empty());
        EXPECT_EQ(mixer->plays.front(), (Played{0, "1.wav"}));
        // The animation of step 22 takes presses again after its eighth frame, so nine leave one
        // to spare. With too few, the press for step 23 would be refused and the test would stop
        // there.
        for (int i = 0; i < 9; ++i)  // long enough for the brick animation
            frame(*s);
        EXPECT_EQ(scenePicture(*s), pictureAfter(step));
        if (!log.colours.empty())
            colour = log.colours.back();
        if (!log.captions.empty())
            caption = log.captions.back();
        // The colour is black from step 57 to step 77 and white again at 78, the last step.
        EXPECT_EQ(colour, (step >= 57 && step < 78) ? story::Colour::Black : story::Colour::White);
        for (const Caption &c : captions) {
            if (c.step == step) {
                EXPECT_EQ(caption, c.text);
            }
        }
    }
    // The 79th press and later ones change nothing and play nothing.
    const QImage before = s->scene();
    mixer->plays.clear();
    // A frame runs after each refused press, so a picture change that was merely waiting to be
    // drawn would show up as well.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s->press());
        frame(*s);
    }
    EXPECT_EQ(s->story().step(), story::kStepCount);
    EXPECT_EQ(s->scene(), before);
    EXPECT_TRUE(mixer->plays.empty());
}

TEST_F(SessionTest, BrickAnimationFrameByFrame)
{
    auto s = started();
    clickTo(*s, 22);
    frame(*s);  // F0
    struct Frame {
        int drawn;
        bool pressesTaken;
    };
    // One picture per frame, from 2 at F0 to 9 at F7. Presses are refused up to F6 and taken again
    // from F7 on, the frame that draws the last picture; F8 shows that it then stays.
    const Frame frames[] = {
        {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, false}, {8, false}, {9, true}, {9, true},
    };
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE("F" + std::to_string(f));
        // F0 was already run before the loop, so only the later rows advance the clock.
        if (f > 0)
            frame(*s);
        EXPECT_EQ(scenePicture(*s), frames[f].drawn);
        if (!frames[f].pressesTaken) {
            mixer->plays.clear();
            EXPECT_FALSE(s->press());
            EXPECT_EQ(s->story().step(), 22);
            EXPECT_TRUE(mixer->plays.empty()) << "a refused press is not heard";
        }
    }
    EXPECT_TRUE(s->press());
    EXPECT_EQ(s->story().step(), 23);
}

TEST_F(SessionTest, FramesRestOnceTheSceneIsSettled)
{
    auto s = started();
    EXPECT_EQ(scenePicture(*s), 0) << "the title is in the scene from the start";
    EXPECT_TRUE(frame(*s).settled);
    EXPECT_FALSE(frame(*s).repaint) << "a settled scene is not drawn again";
    // The count is taken just before the press, which must ask for exactly one more frame. The
    // press alone leaves the scene at 0; the next tick draws picture 1 and settles it.
    const int wanted = log.framesAsked;
    ASSERT_TRUE(s->press());  // a new picture waits to be drawn
    EXPECT_EQ(log.framesAsked, wanted + 1);
    EXPECT_EQ(scenePicture(*s), 0);
    const auto drawn = frame(*s);
    EXPECT_TRUE(drawn.repaint);
    EXPECT_TRUE(drawn.settled);
    EXPECT_EQ(scenePicture(*s), 1);

    clickTo(*s, 22);
    // Seven frames, F0 to F6, leave the scene unsettled. The eighth draws picture 9 and ends the
    // animation, the same frame from which presses are taken.
    for (int f = 0; f < 7; ++f)  // the brick animation keeps the frames going
        EXPECT_FALSE(frame(*s).settled) << "frame " << f;
    EXPECT_TRUE(frame(*s).settled);
    EXPECT_EQ(scenePicture(*s), 9);
}

// Ways a picture file can be unusable. Each spoils the file in place; a pipe
// lives as long as what it returns.
struct Spoil {
    const char *name;
    // Returns the pipe it made, or null for the spoils that use none. The caller has to hold the
    // result for as long as the session may touch the file.
    std::function<std::unique_ptr<PipeFile>(const std::filesystem::path &)> apply;
    bool cannotOpen;  // reported as a file that cannot be opened, like a missing one
};

// Changes a copy of the file's bytes in memory and writes the whole back, so a change may shorten
// the file as well as alter it.
void rewrite(const std::filesystem::path &file, const std::function<void(std::string &)> &change)
{
    std::string bytes = readBytes(file);
    change(bytes);
    writeBytes(file, bytes);
}

const Spoil kSpoils[] = {
    {"missing",
     [](const std::filesystem::path &f) {
         std::filesystem::remove(f);
         return nullptr;
     },
     true},
    {"not a picture",
     [](const std::filesystem::path &f) {
         // The text starts with "BM", the signature of a bitmap file, so looking at the first two
         // bytes is not enough to turn it down.
         std::ofstream(f, std::ios::binary | std::ios::trunc) << "BM not really a picture";
         return nullptr;
     },
     false},
    {"pixel data cut short",
     [](const std::filesystem::path &f) {
         // The headers and the bottom tenth of the rows.
         rewrite(f, [](std::string &b) { b.resize(b.size() / 10); });
         return nullptr;
     },
     false},
    {"pixel data offset past the end",
     [](const std::filesystem::path &f) {
         // A bitmap's header keeps the offset of its pixel data in bytes 10 to 13, lowest byte
         // first: an offset of 300, or 0x12c, is stored as 2c 01 00 00. Adding 100 to the file's
         // size puts it past the end whatever the picture's size.
         rewrite(f, [](std::string &b) {
             const std::uint32_t offset = std::uint32_t(b.size()) + 100;
             for (int i = 0; i < 4; ++i)
                 b[std::size_t(10 + i)] = char((offset >> (8 * i)) & 0xff);
         });
         return nullptr;
     },
     false},
    {"a folder",
     [](const std::filesystem::path &f) {
         // The file has to go first, as no folder can be made under a name that is taken.
         std::filesystem::remove(f);
         std::filesystem::create_directory(f);
         return nullptr;
     },
     true},
#ifdef __unix__
    {"a pipe",
     [](const std::filesystem::path &f) {
         std::filesystem::remove(f);
         auto pipe = std::make_unique<PipeFile>(f);
         EXPECT_TRUE(pipe->made());
         return pipe;
     },
     true},
#endif
};

TEST_F(SessionTest, AnUnusableTitlePictureStopsStartUpAndTheStoryStillPlays)
{
    for (const Spoil &spoil : kSpoils) {
        SCOPED_TRACE(spoil.name);
        // Each spoil gets a program folder of its own, so no damage carries over to the next case.
        TestProgramFolder spoilt;
        // Declared between the folder and the session: locals are destroyed in reverse order, so
        // the pipe outlives the session that may read it and goes before its folder does.
        const auto pipe = spoil.apply(spoilt.cg("00.bmp"));
        auto s = make(spoilt.programFolder());
        const std::string why = failureOf([&] { s->start(); });
        const QString path = shown(spoilt.cg("00.bmp"));
        if (spoil.cannotOpen) {
            EXPECT_EQ(QString::fromStdString(why), QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(path));
        } else {
            // The reason follows in brackets, for a report.
            EXPECT_TRUE(QString::fromStdString(why).startsWith(
                QStringLiteral("ﾌｧｲﾙ %1 は有効な画像ではありません (").arg(path)))
                << why;
        }
        if (pipe) {
            EXPECT_FALSE(pipe->waitedOn()) << "start-up waited for someone to write into the pipe";
        }
        // The first frame gives the scene a blank white bitmap; the story plays on.
        frame(*s);
        // start() has thrown, yet the session stays usable: the tick makes a white scene of 300 by
        // 200, and the press after it is taken as usual.
        EXPECT_EQ(s->scene().size(), QSize(300, 200));
        EXPECT_EQ(scenePicture(*s), 99);
        ASSERT_TRUE(s->press());
        EXPECT_EQ(log.captions.back(), "！");
        frame(*s);
        EXPECT_EQ(wholeScenePicture(*s), 1);
    }
}

TEST_F(SessionTest, UnusableStoryPicturesAreSkipped)
{
    for (const Spoil &spoil : kSpoils) {
        SCOPED_TRACE(spoil.name);
        {
            SCOPED_TRACE("01.bmp at the first click");
            TestProgramFolder spoilt;
            const auto pipe = spoil.apply(spoilt.cg("01.bmp"));
            auto s = make(spoilt.programFolder());
            s->start();
            ASSERT_TRUE(s->press());
            frame(*s);
            // The title is still there in every pixel. A picture that was cut short must not be
            // drawn in part over the old one.
            EXPECT_EQ(wholeScenePicture(*s), 0);
            if (pipe) {
                EXPECT_FALSE(pipe->waitedOn()) << "the click waited for someone to write into the pipe";
            }
            // Step 16 is the first to show picture 2, which is intact, so one skipped picture does
            // not stop the later ones.
            clickTo(*s, 16);
            frame(*s);
            EXPECT_EQ(wholeScenePicture(*s), 2);
        }
        {
            SCOPED_TRACE("05.bmp in the brick animation");
            TestProgramFolder spoilt;
            const auto pipe = spoil.apply(spoilt.cg("05.bmp"));
            auto s = make(spoilt.programFolder());
            s->start();
            clickTo(*s, 22);
            std::vector<int> seen;
            for (int f = 0; f < 9; ++f) {
                frame(*s);
                seen.push_back(wholeScenePicture(*s));
            }
            // The fourth frame should bring picture 5 and keeps 4 instead. The animation does not
            // stretch or stop for it: 6 follows in the fifth frame and 9 still comes in the
            // eighth.
            EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 4, 6, 7, 8, 9, 9}));
            if (pipe) {
                EXPECT_FALSE(pipe->waitedOn()) << "a frame waited for someone to write into the pipe";
            }
            // The animation has ended: the next press is taken.
            EXPECT_TRUE(s->press());
            EXPECT_EQ(s->story().step(), 23);
        }
    }
}

// The same failures and the same data whether the files were read ahead on a
// thread or when start-up asked for them.
TEST_F(SessionTest, StartUpFailuresComeInTheirOrderWhetherReadAheadOrNot)
{
    struct Case {
        const char *name;
        std::function<void(TestProgramFolder &)> spoil;
        const char *failure;  // "%1" stands for the title picture's path; empty: none
        // Shows how far reading got. In "name, 777, 12x" the money on the second line is read
        // before the third line fails, so 777 stays; without the file it is 0. A missing name list
        // leaves 500, as the data file was read by then.
        std::int32_t money;  // what the record holds afterwards
        int scene;  // the picture the scene starts with, -1 for none
    };
    const Case cases[] = {
        {"all there", [](TestProgramFolder &) {}, "", 500, 0},
        {"no data file", [](TestProgramFolder &f) { f.remove(f.dat("my.dat")); }, "ﾌｧｲﾙが見つかりません", 0, 0},
        {"a number that is none",
         [](TestProgramFolder &f) { std::ofstream(f.dat("my.dat"), std::ios::binary) << "name\r\n777\r\n12x\r\n"; },
         "入力値が数値ではありません", 777, 0},
        {"no name list", [](TestProgramFolder &f) { f.remove(f.dat("name.dat")); }, "ﾌｧｲﾙが見つかりません", 500, 0},
        // The title picture stops start-up before the data's step: the data's
        // own failure is never told, but what was read of it is kept, so that
        // a reset writes over nothing it has not seen.
        {"no title picture and a broken data file",
         [](TestProgramFolder &f) {
             f.remove(f.cg("00.bmp"));
             std::ofstream(f.dat("my.dat"), std::ios::binary) << "name\r\n777\r\n12x\r\n";
         },
         "ﾌｧｲﾙ %1 は開けません", 777, -1},
    };
    // The same table runs for both ways of reading, so a difference in message, data or scene
    // between them fails one of the two runs.
    for (const bool ahead : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ", read when asked"));
            TestProgramFolder spoilt;
            c.spoil(spoilt);
            auto s = make(spoilt.programFolder(),
                          ahead ? session::StartupFiles::readAhead(spoilt.programFolder())
                                : session::StartupFiles::readWhenAsked(spoilt.programFolder()));
            const QString failure = QString::fromStdString(failureOf([&] { s->start(); }));
            const QString expected = QString::fromUtf8(c.failure);
            // arg() is called only where there is a "%1" to fill, since Qt prints a warning for a
            // text without a place marker.
            EXPECT_EQ(failure,
                      expected.contains(QStringLiteral("%1")) ? expected.arg(shown(spoilt.cg("00.bmp"))) : expected);
            EXPECT_EQ(s->playerData().record.money, c.money);
            EXPECT_EQ(scenePicture(*s), c.scene);
            ASSERT_TRUE(s->press());
            EXPECT_EQ(log.captions.back(), "！");
        }
    }
}

TEST_F(SessionTest, APressWhileTheHistoryIsOpenOnlyClosesIt)
{
    auto s = started();
    // Two captions are needed: with a single one the history refuses to open.
    clickTo(*s, 2);
    ASSERT_TRUE(s->openHistory());
    // Opening has already been reported, so the count starts here and the closing press must add
    // exactly one.
    const int changes = log.historyChanges;
    mixer->plays.clear();
    EXPECT_FALSE(s->press());
    EXPECT_FALSE(s->history().isOpen());
    EXPECT_EQ(log.historyChanges, changes + 1);
    EXPECT_EQ(s->story().step(), 2) << "the story waited";
    EXPECT_TRUE(mixer->plays.empty()) << "the closing press is not a story click";
    EXPECT_TRUE(s->press());
    EXPECT_EQ(s->story().step(), 3);
}

TEST_F(SessionTest, EveryCaptionGoesToTheHistory)
{
    auto s = started();
    clickTo(*s, 2);
    EXPECT_EQ(s->history().lines(), (std::vector<std::string>{"！", "ぼくはもけもけ。"}));
    // The log holds what the observer was told, so this also ties the history to the same texts in
    // the same order.
    EXPECT_EQ(log.captions, s->history().lines());
}

TEST_F(SessionTest, TheHistorysCommandsTellTheObserverOfEveryChange)
{
    auto s = started();
    clickTo(*s, 1);
    // Only the strip's line: nothing to look back at, nothing changed.
    EXPECT_FALSE(s->openHistory());
    s->scrollHistory(-1);
    s->closeHistory();
    EXPECT_EQ(log.historyChanges, 0);

    clickTo(*s, 4);
    struct Step {
        const char *name;
        std::function<void()> run;
        bool open;
        std::size_t current;
        int changes;  // told so far
    };
    // The rows build on each other and must stay in order, with the changes counted from the
    // start. Scrolling stops at the ends: from 1, five back gives 0, and from 0, five forward
    // gives 2 without closing. Only a scroll forward that begins at 2 closes the history. A
    // command that alters nothing adds no report.
    const Step steps[] = {
        {"open", [&] { EXPECT_TRUE(s->openHistory()); }, true, 2, 1},
        {"open again changes nothing", [&] { EXPECT_TRUE(s->openHistory()); }, true, 2, 1},
        {"back a line", [&] { s->scrollHistory(-1); }, true, 1, 2},
        {"back past the oldest", [&] { s->scrollHistory(-5); }, true, 0, 3},
        {"forward to the newest", [&] { s->scrollHistory(5); }, true, 2, 4},
        {"forward past it closes", [&] { s->scrollHistory(1); }, false, 2, 5},
        {"closed: scrolling does nothing", [&] { s->scrollHistory(1); }, false, 2, 5},
        {"closing a closed history does nothing", [&] { s->closeHistory(); }, false, 2, 5},
        {"open once more", [&] { EXPECT_TRUE(s->openHistory()); }, true, 2, 6},
        {"closed", [&] { s->closeHistory(); }, false, 2, 7},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(s->history().isOpen(), step.open);
        EXPECT_EQ(s->history().current(), step.current);
        EXPECT_EQ(log.historyChanges, step.changes);
    }
    EXPECT_EQ(s->story().step(), 4) << "looking back moved the story";
}

}  // namespace
