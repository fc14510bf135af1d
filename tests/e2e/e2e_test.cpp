// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The real program, driven the way a person uses it: real X input on a real
// (virtual) display, its sound recorded from the sound server it plays into,
// its files read back from disk.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/pixels.h"
#include "tests/e2e/person.h"
#include "tests/e2e/programonx.h"
#include "tests/support/programrun.h"
#include "tests/support/soundcapture.h"
#include "tests/support/xdisplay.h"

namespace {

using namespace std::chrono_literals;
using Clock = SoundCapture::Clock;
using WindowId = XDisplay::WindowId;
using Button = Person::Button;

const QString kTitle = QStringLiteral("もけもけねふ");
const QString kConfirmTitle = QStringLiteral("確認");

constexpr QSize kClientSize{302, 235};
// The window's size as designed, kept when start-up stops early.
constexpr QSize kDesignedClientSize{506, 356};
constexpr QRect kPictureArea{0, 0, 300, 200};
constexpr QRect kStripArea{0, 200, 301, 33};
// The window's own colour shows only in the thin margins right of and below
// the picture and the caption strip.
constexpr std::array<QRect, 3> kMarginAreas{{{300, 0, 2, 200}, {301, 200, 1, 33}, {0, 233, 302, 2}}};

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kStripBlue = qRgb(198, 224, 244);
constexpr QRgb kCaptionGrey = qRgb(128, 128, 128);

// As every reset writes it.
const QByteArray kResultsFile = QByteArray::fromStdString(kResultsFileBytes);
const QString kResultsName = QStringLiteral("成績.txt");
const QString kPlayerFile = QStringLiteral("dat/my.dat");

// Waits. Each is for something to happen, and generous: the machine may be busy.
constexpr int kStartTimeoutMs = 15000;  // the program's window appears
constexpr int kScreenTimeoutMs = 3000;  // a picture drawn at the next frame (every 0.1 s)
constexpr int kBoxTimeoutMs = 5000;  // a box opens or closes
constexpr int kExitTimeoutMs = 2000;  // closing ends the program at once (it takes ms)
constexpr int kFileTimeoutMs = 5000;  // a written file is on disk
constexpr int kSoundTimeoutMs = 5000;  // the recording catches up
// A person's pace: the pause before each click or key, and the longer looks
// at the prompt before breaking the brick and at the broken brick.
constexpr int kPaceMs = 250;
constexpr int kReadThePromptMs = 600;  // the prompt's chime, 0.4 s, rings out first
constexpr int kLookAtTheBrickMs = 500;
// A second press while the brick breaks (0.7 s): well inside the animation,
// and after its first frame whatever the frames' phase.
constexpr int kRefusedPressAfterMs = 300;
// A reset question is read before it is answered: an answer sooner than its
// first look (400 ms) is taken for the second press of a double tap.
constexpr int kReadTheQuestionMs = 700;

// Sound levels (RMS, full scale 1). The null sink records exact zeros when
// nothing plays; every effect is far louder than the quiet line.
constexpr double kQuiet = 0.001;
constexpr double kSounding = 0.01;
constexpr auto kLevelWindow = 20ms;
// Silence this long after a sound: it has ended (the sounds of one click
// overlap; a busy sound server's gaps within a sound are shorter).
constexpr auto kHeardOutQuiet = 200ms;
// A click's sound, measured from its press to the next, carries the energy of
// the files it plays: the mixer adds them at unity gain. A busy machine can
// make the sound server miss the start of a sound, never add to one, so the
// measure may fall short by more than it may exceed. One file too many or
// too few changes it by a third or more.
constexpr double kMostEnergyLost = 0.4;
constexpr double kMostEnergyAdded = 0.15;

int ms(Clock::duration d) { return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

int pixelsOfColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

QRgb mostCommonColour(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    if (counts.empty())
        return 0;
    return std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
}

// Whether a sound's energy is that of the files played, as far as the way
// through the sound server allows.
::testing::AssertionResult soundsLike(double heard, double expected)
{
    const double ratio = heard / expected;
    if (ratio >= 1.0 - kMostEnergyLost && ratio <= 1.0 + kMostEnergyAdded)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "heard " << ratio << " times the energy of the sound expected";
}

// Sound levels for a failure message.
std::string levelsText(const std::vector<double> &levels)
{
    std::ostringstream s;
    s.precision(2);
    for (double l : levels)
        s << l << ' ';
    return s.str();
}

std::string colourName(QRgb c)
{
    std::ostringstream s;
    s << "rgb(" << qRed(c) << "," << qGreen(c) << "," << qBlue(c) << ")";
    return s.str();
}

// What the window shows: its picture, the colour of its margins and of the
// caption strip, and whether the strip holds a line of grey text.
struct Look {
    int picture;
    QRgb window;
    QRgb strip;
    bool caption;
};

// How a screenshot of the window differs from a look; empty when it matches.
std::string differences(const QImage &shot, const Look &look)
{
    std::string found;
    const int picture = differingPixels(shot.copy(kPictureArea), stagedPicture(look.picture));
    if (picture != 0)
        found += "the picture is not " + std::to_string(look.picture) + ".bmp (" + std::to_string(picture)
            + " pixels differ); ";
    for (const QRect &margin : kMarginAreas) {
        const QImage area = shot.copy(margin);
        if (pixelsOfColour(area, look.window) != area.width() * area.height())
            found += "a margin is " + colourName(mostCommonColour(area)) + ", not " + colourName(look.window) + "; ";
    }
    const QImage strip = shot.copy(kStripArea);
    if (mostCommonColour(strip) != (look.strip & 0xffffff))
        found
            += "the caption strip is " + colourName(mostCommonColour(strip)) + ", not " + colourName(look.strip) + "; ";
    // Solid strokes of the caption's letters are exactly its grey.
    if ((pixelsOfColour(strip, kCaptionGrey) > 0) != look.caption)
        found += look.caption ? "the caption strip shows no grey text; " : "the caption strip is not empty; ";
    return found;
}

// The bundled player data (the game's defaults: start money on line 2) as a
// played game, with other money: a reset shows in the file.
QByteArray playedGame(const QByteArray &defaults)
{
    const qsizetype moneyAt = defaults.indexOf("\r\n") + 2;
    return defaults.left(moneyAt) + "123456" + defaults.mid(defaults.indexOf("\r\n", moneyAt));
}

class EndToEnd : public ProgramOnX {
protected:
    // Whether a window's outer area (frame and title bar included) lies in
    // the middle of the screen (halves rounded down).
    bool centred(const QRect &outer) const
    {
        const QSize screen = x->screenSize();
        return outer.topLeft() == QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    }

    void SetUp() override
    {
        // The test listens to the program as well as watching it.
        sink = qEnvironmentVariable("MOKEMOKE_TEST_SINK");
        if (sink.isEmpty())
            GTEST_SKIP() << "needs MOKEMOKE_TEST_SINK (a PulseAudio sink, with PULSE_SERVER); ./test.sh provides it";
        ProgramOnX::SetUp();
    }

    using TopLevel = XDisplay::TopLevel;

    std::vector<TopLevel> shownWindows(const QString &title) const
    {
        std::vector<TopLevel> found;
        for (const TopLevel &w : x->shownWindows())
            if (w.title == title)
                found.push_back(w);
        return found;
    }

    // A window on screen whose title begins with `title`, other than
    // `other`, once there is one.
    std::optional<TopLevel> waitForWindow(const QString &title, int timeoutMs,
                                          std::optional<WindowId> other = std::nullopt)
    {
        std::optional<TopLevel> found;
        const bool appeared = QTest::qWaitFor(
            [&] {
                for (const TopLevel &w : x->shownWindows())
                    if (w.title.startsWith(title) && w.id != other)
                        found = w;
                return found.has_value() || !program->running();
            },
            timeoutMs);
        return appeared ? found : std::nullopt;
    }

    bool waitForWindowGone(WindowId window, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                const auto shown = x->shownWindows();
                return std::none_of(shown.begin(), shown.end(), [&](const TopLevel &w) { return w.id == window; });
            },
            timeoutMs);
    }

    // Starts the program and waits for its story window.
    WindowId open()
    {
        program->start();
        const auto window = waitForWindow(kTitle, kStartTimeoutMs);
        if (!window) {
            ADD_FAILURE() << "no window titled " << kTitle.toStdString() << " appeared";
            return 0;
        }
        EXPECT_EQ(window->title.toStdString(), kTitle.toStdString());
        storyWindow = window->id;
        return window->id;
    }

    QImage screenshot(WindowId window) const { return x->grab(x->geometry(window)); }
    QImage wholeScreen() const { return x->grab(QRect(QPoint(), x->screenSize())); }

    // Reads a question, as a person does, once the program has drawn it: its
    // first look is timed from when the program had it on screen, which on a
    // busy machine may be a while after the window appeared. Until the
    // program draws it, the new window shows what the screen held before
    // (`before`); once drawn, most of it differs.
    void readTheQuestion(WindowId box, const QImage &before)
    {
        const bool drawn = QTest::qWaitFor(
            [&] {
                const QRect area = x->geometry(box);
                return 2 * differingPixels(x->grab(area), before.copy(area)) > area.width() * area.height();
            },
            kBoxTimeoutMs);
        EXPECT_TRUE(drawn) << "the question was never drawn";
        QTest::qWait(kReadTheQuestionMs);
    }

    // Waits for the window to look as expected; what differs if it never does.
    std::string waitForLook(WindowId window, const Look &look)
    {
        std::string diff;
        const bool looks
            = QTest::qWaitFor([&] { return (diff = differences(screenshot(window), look)).empty(); }, kScreenTimeoutMs);
        return looks ? std::string() : diff;
    }

    // The story picture on screen, by its number, or -1 for none of them.
    int shownPicture() const
    {
        const QImage shot = x->grab(QRect(origin() + kPictureArea.topLeft(), kPictureArea.size()));
        for (int n = 0; n <= 12; ++n)
            if (differingPixels(shot, stagedPicture(n)) == 0)
                return n;
        return -1;
    }

    bool waitForPicture(int number)
    {
        return QTest::qWaitFor([&] { return shownPicture() == number; }, kScreenTimeoutMs);
    }

    void click(QPoint local, Button button = Button::Left, int count = 1) const
    {
        person->click(origin() + local, button, count);
    }

    // The story window's client area on the screen, where it is now: the
    // window manager may still be placing it when it first appears.
    QPoint origin() const { return x->geometry(storyWindow).topLeft(); }

    QString sink;
    WindowId storyWindow = 0;
};

// ---------------------------------------------------------------------------
// The story from the first click to the last.

constexpr int kSteps = 78;
constexpr int kBrickStep = 22;

// The screen at the story's landmarks, once the step's click has been taken.
struct Landmark {
    int step;
    Look look;
};
constexpr Landmark kLandmarks[] = {
    {0, {0, kWhite, kStripBlue, true}},  // "CLICK  > START"
    {1, {1, kWhite, kStripBlue, true}},   {16, {2, kWhite, kStripBlue, true}},
    {22, {9, kWhite, kStripBlue, false}},  // after the brick animation; the caption emptied
    {26, {9, kWhite, kStripBlue, true}},  {36, {10, kWhite, kStripBlue, true}},
    {37, {11, kWhite, kStripBlue, true}}, {56, {10, kWhite, kStripBlue, true}},
    {57, {12, kBlack, kBlack, false}},    {77, {1, kBlack, kBlack, false}},
    {78, {1, kWhite, kWhite, true}},
};

// What each step plays: the click on every step, a caption line's sound,
// the prompt's chime and the explosion.
struct StepSound {
    int first, last;
    const char *file;
};
constexpr StepSound kStepSounds[] = {
    {1, 78, "1.wav"},     {1, 20, "moji.wav"}, {23, 25, "moji.wav"},
    {78, 78, "moji.wav"}, {21, 21, "2.wav"},   {22, 22, "baku.wav"},
};

// Steps taken as the two presses of one double click (the first step given),
// in the quiet stretches where a click only makes its own sound.
constexpr int kDoubleClicks[] = {28, 32, 60, 66, 72};

// Where a person clicks, in turn: any button anywhere on the window counts,
// the picture, the caption strip and the thin margins alike.
struct Spot {
    QPoint at;
    Button button;
};
constexpr Spot kSpots[] = {
    {{150, 100}, Button::Left}, {{150, 216}, Button::Left},   {{60, 40}, Button::Right},
    {{301, 120}, Button::Left}, {{250, 170}, Button::Middle}, {{150, 234}, Button::Left},
};

TEST_F(EndToEnd, TheWholeStoryByClicks)
{
    SoundCapture sound;
    ASSERT_TRUE(sound.start(sink.toStdString())) << sound.error();

    const WindowId window = open();
    ASSERT_NE(window, 0u);
    const Clock::time_point shown = Clock::now();

    // Centred on the screen at its size, the window manager's frame counted
    // (it frames the window in its own time).
    EXPECT_EQ(x->geometry(window).size(), kClientSize);
    EXPECT_TRUE(QTest::qWaitFor([&] { return centred(x->geometry(window).marginsAdded(x->frameExtents(window))); },
                                kBoxTimeoutMs))
        << "the window is not centred on the screen";

    auto checkLandmark = [&](int step) {
        for (const Landmark &l : kLandmarks) {
            if (l.step == step) {
                EXPECT_EQ(waitForLook(window, l.look), "") << "after step " << step;
            }
        }
    };

    // The loudest moment from `from` until `to`.
    auto level = [&](Clock::time_point from, Clock::time_point to) {
        const auto levels = sound.envelope(from, to, kLevelWindow);
        return levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    };
    // Whether the recording has a sound since `since` that has since ended.
    auto heardOut = [&](Clock::time_point since) {
        const Clock::time_point recorded = Clock::now() - 50ms;
        return sound.covers(recorded) && level(since, recorded - kHeardOutQuiet) > kSounding
            && sound.rms(recorded - kHeardOutQuiet, recorded) < kQuiet;
    };

    // When each step's click was made (both steps of a double click share one).
    std::array<Clock::time_point, kSteps + 2> clickAt{};
    std::vector<int> clicks;  // the first step of each click
    std::size_t spot = 0;
    checkLandmark(0);
    for (int step = 1; step <= kSteps; ++step) {
        QTest::qWait(step == kBrickStep ? kReadThePromptMs : kPaceMs);
        // Each click's sound is measured from its click to the next: the
        // last one is heard out first, however late a busy machine plays it.
        // (Should it never end, the measure below tells.)
        if (!clicks.empty())
            static_cast<void>(QTest::qWaitFor([&] { return heardOut(clickAt[clicks.back()]); }, kSoundTimeoutMs));
        const int presses = std::count(std::begin(kDoubleClicks), std::end(kDoubleClicks), step) ? 2 : 1;
        const Spot &s = kSpots[spot++ % std::size(kSpots)];
        clicks.push_back(step);
        clickAt[step] = Clock::now();
        if (step != kBrickStep) {
            click(s.at, s.button, presses);
            if (presses == 2) {
                ++step;
                clickAt[step] = clickAt[step - 1];
            }
        } else {
            // The brick breaks over seven frames, one picture each, 0.7 s in
            // all; a press meanwhile is refused. That press follows the one
            // that breaks the brick by a fixed gap, in one command: where it
            // lands in the animation does not hang on how long the machine
            // takes to start a program. The screen is watched all along.
            std::vector<int> seen;
            auto look = [&] {
                const int n = shownPicture();
                if (seen.empty() || seen.back() != n)
                    seen.push_back(n);
                return n;
            };
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, look);
            watch.start(10);
            person->click(origin() + s.at, s.button, 2, kRefusedPressAfterMs);
            watch.stop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return look() == 9; }, kScreenTimeoutMs))
                << "the brick animation did not end on 09.bmp";
            const auto took = Clock::now() - clickAt[step];
            std::string order;
            for (int n : seen)
                order += std::to_string(n) + " ";
            EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int n) { return n >= 3 && n <= 8; }))
                << "the brick animation did not show; pictures shown: " << order;
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "pictures shown: " << order;
            // Seven frames after the first, at most one per 0.1 s.
            EXPECT_GE(took, 650ms) << "the animation took only " << ms(took) << " ms";
            QTest::qWait(kLookAtTheBrickMs);
        }
        checkLandmark(step);
    }

    // Once the last step has been heard out, a 79th click changes nothing and
    // is silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardOut(clickAt[kSteps]); }, kSoundTimeoutMs))
        << "the last step made no sound, or its sound never ended";
    const QImage before = screenshot(window);
    clickAt[kSteps + 1] = Clock::now();
    click(kSpots[0].at);
    const Clock::time_point listenedUntil = clickAt[kSteps + 1] + 600ms;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.covers(listenedUntil); }, kSoundTimeoutMs));
    EXPECT_EQ(differingPixels(screenshot(window), before), 0) << "the 79th click changed the window";
    EXPECT_LT(sound.rms(clickAt[kSteps + 1], listenedUntil), kQuiet) << "the 79th click made a sound";

    // ---- What was heard over the whole story.
    EXPECT_LT(sound.rms(shown, clickAt[1]), kQuiet) << "sound before the first click";

    // Each click, from its press to the next, sounds with exactly the files
    // its steps play.
    std::map<QString, double> fileEnergy;
    for (const char *file : {"1.wav", "moji.wav", "2.wav", "baku.wav"}) {
        fileEnergy[file] = SoundCapture::fileEnergy(ProgramRun::staged(QStringLiteral("dat/") + file).toStdString());
        ASSERT_GT(fileEnergy[file], 0.0) << file << " is no PCM wave";
    }
    clicks.push_back(kSteps + 1);
    for (std::size_t i = 0; i + 1 < clicks.size(); ++i) {
        double expected = 0.0;
        QStringList files;
        for (int step = clicks[i]; step < clicks[i + 1]; ++step) {
            for (const StepSound &s : kStepSounds) {
                if (step >= s.first && step <= s.last) {
                    expected += fileEnergy[s.file];
                    files << s.file;
                }
            }
        }
        const Clock::time_point from = clickAt[clicks[i]], to = clickAt[clicks[i + 1]];
        const double heard = sound.energy(from, to);
        EXPECT_TRUE(soundsLike(heard, expected))
            << "the click of step " << clicks[i] << " should sound like " << files.join(" + ").toStdString()
            << " (energy " << expected << ") but sounded with energy " << heard << "; levels by 10 ms from 100 ms "
            << "before its click to 100 ms after the next (" << ms(to - from)
            << " ms later): " << levelsText(sound.envelope(from - 100ms, to + 100ms, 10ms));
    }

    // The brick's explosion is the longest and the loudest sound of the story.
    const auto levels = sound.envelope(clickAt[1], listenedUntil, kLevelWindow);
    const auto windowStart = [&](std::size_t i) { return clickAt[1] + i * kLevelWindow; };
    // How long each click sounds in all, from its press to the next: the
    // windows above the sounding level, counted rather than run together (a
    // busy sound server may leave a gap inside a sound, which delays the rest
    // of it but takes nothing away).
    const Clock::time_point brick = clickAt[kBrickStep], next = clickAt[kBrickStep + 1];
    std::map<int, std::size_t> soundingWindows;
    for (std::size_t c = 0; c + 1 < clicks.size(); ++c)
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] > kSounding && windowStart(i) >= clickAt[clicks[c]]
                && windowStart(i) < clickAt[clicks[c + 1]])
                ++soundingWindows[clicks[c]];
    const auto longest = std::max_element(soundingWindows.begin(), soundingWindows.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    ASSERT_NE(longest, soundingWindows.end());
    EXPECT_EQ(longest->first, kBrickStep) << "the click of step " << longest->first << " sounded longest";
    EXPECT_GE(soundingWindows[kBrickStep] * kLevelWindow, 800ms)
        << "the brick's click sounded " << ms(soundingWindows[kBrickStep] * kLevelWindow) << " ms in all";
    constexpr std::size_t kLoudSpan = 10;  // 0.2 s, longer than a click and a caption sound together
    std::size_t loudestFrom = 0;
    double loudest = 0.0;
    for (std::size_t i = 0; i + kLoudSpan <= levels.size(); ++i) {
        double sum = 0.0;
        for (std::size_t k = i; k < i + kLoudSpan; ++k)
            sum += levels[k] * levels[k];
        if (sum > loudest) {
            loudest = sum;
            loudestFrom = i;
        }
    }
    // The loudest moment belongs to the brick's click too: it begins after
    // it and before the next click. (How soon after is not measured here: the click's moment
    // is taken before the input tool starts, which a busy machine delays.
    // The level windows do not start at the click: the first of a sound may
    // begin a little before it.)
    EXPECT_GE(windowStart(loudestFrom), brick - kLevelWindow);
    EXPECT_LT(windowStart(loudestFrom), next) << "the loudest sound began " << ms(windowStart(loudestFrom) - brick)
                                              << " ms after the brick's click, after the next click";
}

// ---------------------------------------------------------------------------
// Enter and F12: a question first, and files written only on yes.

struct ResetCase {
    const char *what;
    const char *key;  // opens the question
    const char *answer;  // answers it
    bool confirmed;
    bool olderResults;  // a results file of an earlier reset lies there already
};
constexpr ResetCase kResetCases[] = {
    {"Enter answered with Escape", "Return", "Escape", false, false},
    {"Enter answered with Alt+N", "Return", "alt+n", false, false},
    {"Enter answered with Enter (yes is the default)", "Return", "Return", true, false},
    {"F12 answered with Enter, over an older results file", "F12", "Return", true, true},
};

TEST_F(EndToEnd, ResetKeysAskFirstAndWriteOnlyOnYes)
{
    SoundCapture sound;
    ASSERT_TRUE(sound.start(sink.toStdString())) << sound.error();
    const double clickEnergy = SoundCapture::fileEnergy(ProgramRun::staged(QStringLiteral("dat/1.wav")).toStdString());

    // The bundled player data is the game's defaults. A record with other
    // money than the start money shows whether a reset rewrote the file.
    const QByteArray defaults = program->read(kPlayerFile);
    const qsizetype moneyAt = defaults.indexOf("\r\n") + 2;  // line 2
    const qsizetype moneyEnd = defaults.indexOf("\r\n", moneyAt);
    ASSERT_EQ(defaults.mid(moneyAt, moneyEnd - moneyAt), "500") << "the bundled record has other start money";
    const QByteArray played = playedGame(defaults);
    const QByteArray olderResults = QByteArray("an older, longer results file\r\n").repeated(8);

    program->write(kPlayerFile, played);
    const WindowId window = open();
    ASSERT_NE(window, 0u);

    std::set<std::string> boxTitles;
    for (const ResetCase &c : kResetCases) {
        SCOPED_TRACE(c.what);
        program->write(kPlayerFile, played);
        if (c.olderResults)
            program->write(kResultsName, olderResults);
        else
            QFile::remove(program->path(kResultsName));

        QTest::qWait(kPaceMs);
        const QImage before = wholeScreen();
        const Clock::time_point pressed = Clock::now();
        person->key(window, QString::fromLatin1(c.key));
        const auto box = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
        ASSERT_TRUE(box) << "no box titled " << kConfirmTitle.toStdString() << " appeared";
        boxTitles.insert(box->title.toStdString());
        // The box is centred before its frame comes from the window manager,
        // which then places the frame where the box asked: off the middle by
        // at most the frame's size. (Counting the frame there is still to do.)
        const QSize screen = x->screenSize();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QMargins frame = x->frameExtents(box->id);
                const QRect outer = x->geometry(box->id).marginsAdded(frame);
                const QPoint middle((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
                return std::abs(outer.left() - middle.x()) <= frame.left() + frame.right()
                    && std::abs(outer.top() - middle.y()) <= frame.top() + frame.bottom();
            },
            kBoxTimeoutMs))
            << "the box is not centred on the screen";
        readTheQuestion(box->id, before);
        const Clock::time_point answered = Clock::now();
        person->key(box->id, QString::fromLatin1(c.answer));
        ASSERT_TRUE(waitForWindowGone(box->id, kBoxTimeoutMs)) << "the box stayed open";

        // The key clicks before it asks, whatever the answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sound.covers(answered); }, kSoundTimeoutMs));
        EXPECT_TRUE(soundsLike(sound.energy(pressed, answered), clickEnergy)) << "the key did not click once";

        if (c.confirmed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return program->read(kResultsName) == kResultsFile; }, kFileTimeoutMs))
                << "the results file holds " << program->read(kResultsName).toHex(' ').toStdString();
            EXPECT_TRUE(program->read(kPlayerFile) == defaults) << "the player data was not reset and rewritten";
        } else {
            // A click handled after the key proves the key was handled to its
            // end: the next caption line appears.
            const QImage strip = screenshot(window).copy(kStripArea);
            click(kSpots[0].at);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return differingPixels(screenshot(window).copy(kStripArea), strip) != 0; }, kScreenTimeoutMs))
                << "the story took no click after the box";
            EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";
            EXPECT_TRUE(program->read(kPlayerFile) == played) << "the player data file was changed";
        }
        EXPECT_TRUE(program->running());
    }
    // The box's caption is its own, with nothing added.
    EXPECT_EQ(boxTitles, std::set<std::string>{kConfirmTitle.toStdString()});
    // A portable copy keeps everything beside itself.
    EXPECT_FALSE(QFileInfo::exists(program->userDataPath(QString()))) << "a user data folder was made";
}

// ---------------------------------------------------------------------------
// The window manager's close of the story window while the question is open:
// the question stays, and the program ends once it is answered.

TEST_F(EndToEnd, AWindowManagersCloseDuringTheQuestionIsDoneAfterItsAnswer)
{
    struct Case {
        const char *what;
        const char *answer;
        bool confirmed;
    };
    const Case cases[] = {
        {"answered No", "Escape", false},
        {"answered Yes", "Return", true},
    };
    const QByteArray defaults = program->read(kPlayerFile);
    const QByteArray played = playedGame(defaults);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        program->write(kPlayerFile, played);
        QFile::remove(program->path(kResultsName));
        const WindowId window = open();
        ASSERT_NE(window, 0u);

        QTest::qWait(kPaceMs);
        const QImage before = wholeScreen();
        person->key(window, QStringLiteral("Return"));
        const auto box = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
        ASSERT_TRUE(box) << "no question appeared";
        // Kept above the story window as its transient.
        EXPECT_EQ(x->numbers(box->id, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{window});
        readTheQuestion(box->id, before);

        // The close button of the story window, behind the question.
        x->requestClose(window);
        QTest::qWait(4 * kPaceMs);
        EXPECT_TRUE(program->running()) << "the close did not wait for the answer";
        ASSERT_EQ(shownWindows(kConfirmTitle).size(), 1u) << "the question went with the close";
        EXPECT_TRUE(program->read(kPlayerFile) == played) << "the player data file was changed";
        EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";

        person->key(box->id, QString::fromLatin1(c.answer));
        ASSERT_TRUE(program->waitForExit(kFileTimeoutMs)) << "the close was dropped: the program went on";
        EXPECT_FALSE(program->crashed());
        EXPECT_EQ(program->exitCode(), 0);
        if (c.confirmed) {
            EXPECT_TRUE(program->read(kPlayerFile) == defaults) << "the player data was not reset and rewritten";
            EXPECT_TRUE(program->read(kResultsName) == kResultsFile)
                << "the results file holds " << program->read(kResultsName).toHex(' ').toStdString();
        } else {
            EXPECT_TRUE(program->read(kPlayerFile) == played) << "the player data file was changed";
            EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";
        }
    }
}

// The same close while the box that tells of a failed reset is open: the
// program ends once the box is closed.
TEST_F(EndToEnd, AWindowManagersCloseDuringTheFailureBoxIsDoneAfterIt)
{
    const QByteArray defaults = program->read(kPlayerFile);
    program->write(kPlayerFile, playedGame(defaults));
    // A folder where the results file goes: my.dat is written, 成績.txt fails.
    QFile::remove(program->path(kResultsName));
    ASSERT_TRUE(QDir().mkpath(program->path(kResultsName + QStringLiteral("/in the way"))));
    const WindowId window = open();
    ASSERT_NE(window, 0u);

    QTest::qWait(kPaceMs);
    const QImage before = wholeScreen();
    person->key(window, QStringLiteral("Return"));
    const auto question = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
    ASSERT_TRUE(question) << "no question appeared";
    readTheQuestion(question->id, before);
    person->key(question->id, QStringLiteral("Return"));
    // The failure box has the program's title, as the story window has.
    const auto failure = waitForWindow(kTitle, kBoxTimeoutMs, window);
    ASSERT_TRUE(failure) << "no failure box appeared";
    EXPECT_EQ(x->numbers(failure->id, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{window});

    x->requestClose(window);
    QTest::qWait(4 * kPaceMs);
    EXPECT_TRUE(program->running()) << "the close did not wait for the box";
    EXPECT_FALSE(waitForWindowGone(failure->id, 0)) << "the failure box went with the close";

    person->key(failure->id, QStringLiteral("Return"));
    ASSERT_TRUE(program->waitForExit(kFileTimeoutMs)) << "the close was dropped: the program went on";
    EXPECT_FALSE(program->crashed());
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(program->read(kPlayerFile) == defaults) << "the player data was not reset and rewritten";
    QDir(program->path(kResultsName)).removeRecursively();
}

// ---------------------------------------------------------------------------
// A reset key held down: one question, and its repeats answer nothing.

TEST_F(EndToEnd, AHeldResetKeyAsksOnceAndAnswersNothing)
{
    constexpr int kHoldMs = 1500;  // long enough for the X server to repeat the key a dozen times
    // A played game (other money than the start money): a reset would show.
    const QByteArray defaults = program->read(kPlayerFile);
    const QByteArray playerData = playedGame(defaults);
    program->write(kPlayerFile, playerData);
    const WindowId window = open();
    ASSERT_NE(window, 0u);

    for (const char *key : {"Return", "F12"}) {
        SCOPED_TRACE(key);
        // Every question box that shows while the key is held, and a little after.
        std::set<WindowId> boxes;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (const TopLevel &w : shownWindows(kConfirmTitle))
                boxes.insert(w.id);
        });
        watch.start(10);
        QTest::qWait(kPaceMs);
        person->hold(window, QString::fromLatin1(key), kHoldMs);
        QTest::qWait(kPaceMs);
        watch.stop();

        EXPECT_EQ(boxes.size(), 1u) << "question boxes shown while the key was held";
        const auto box = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
        ASSERT_TRUE(box) << "the question did not stay open for an answer";
        person->key(box->id, QStringLiteral("Escape"));
        ASSERT_TRUE(waitForWindowGone(box->id, kBoxTimeoutMs)) << "the box stayed open";
        EXPECT_TRUE(program->read(kPlayerFile) == playerData) << "the player data file was changed";
        EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";
        EXPECT_TRUE(program->running());
    }
}

// ---------------------------------------------------------------------------
// A quick second press (a double tap, F12 and Enter in one run) never answers
// the question it opened.

TEST_F(EndToEnd, AQuickSecondPressDoesNotAnswerTheQuestion)
{
    struct Case {
        const char *what;
        QStringList keys;
        int gapMs;
    };
    const Case cases[] = {
        {"Enter tapped twice, 150 ms apart", {QStringLiteral("Return"), QStringLiteral("Return")}, 150},
        {"F12 and Enter, 30 ms apart", {QStringLiteral("F12"), QStringLiteral("Return")}, 30},
    };
    const QByteArray defaults = program->read(kPlayerFile);
    const QByteArray playerData = playedGame(defaults);
    program->write(kPlayerFile, playerData);
    const WindowId window = open();
    ASSERT_NE(window, 0u);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTest::qWait(kPaceMs);
        person->keys(window, c.keys, c.gapMs);
        const auto box = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
        ASSERT_TRUE(box) << "no question, or it was answered at once";
        // Still there once the second press has long been taken.
        QTest::qWait(kReadTheQuestionMs);
        EXPECT_EQ(shownWindows(kConfirmTitle).size(), 1u) << "the second press answered the question";
        EXPECT_TRUE(program->read(kPlayerFile) == playerData) << "the player data file was changed";
        EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";
        person->key(box->id, QStringLiteral("Escape"));
        ASSERT_TRUE(waitForWindowGone(box->id, kBoxTimeoutMs)) << "the box stayed open";
        EXPECT_TRUE(program->read(kPlayerFile) == playerData) << "the player data file was changed";
    }
}

// ---------------------------------------------------------------------------
// A Japanese archive unpacked with its Shift-JIS names: the program's folder
// is named in bytes that are no UTF-8, and works as any other.

TEST_F(EndToEnd, AProgramFolderNamedInShiftJisWorksAsAnyOther)
{
    // "もけもけねふ" in Shift-JIS.
    const std::string shiftJisName = "\x82\xe0\x82\xaf\x82\xe0\x82\xaf\x82\xcb\x82\xd3";
    const std::filesystem::path laidOut
        = std::filesystem::canonical(QFileInfo(program->path(kPlayerFile)).path().toStdString() + "/..");
    const std::filesystem::path folder = laidOut / shiftJisName;
    std::filesystem::create_directory(folder);
    // The temporary folder's own cleanup goes by text and cannot name it.
    struct RemovedAtEnd {
        std::filesystem::path folder;
        ~RemovedAtEnd()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removedAtEnd{folder};
    for (const char *entry : {"mokemoke", "cg", "dat"})
        std::filesystem::rename(laidOut / entry, folder / entry);
    // Started through a link of a plain name, as a desktop entry may: the
    // program still finds its folder where its file really lies.
    std::filesystem::create_symlink(std::filesystem::path(shiftJisName) / "mokemoke", laidOut / "mokemoke");
    const std::filesystem::path myDat = folder / "dat" / "my.dat";
    const std::string defaults = *bytesIfAny(myDat);
    const std::string played = playedGame(QByteArray::fromStdString(defaults)).toStdString();
    writeBytes(myDat, played);

    // Start-up runs whole: no box, the title picture, the window's own size.
    const WindowId window = open();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(x->geometry(window).size(), kClientSize) << "start-up stopped at a failure";
    EXPECT_TRUE(waitForPicture(0)) << "the title picture is not shown";

    // A reset writes into that folder.
    QTest::qWait(kPaceMs);
    const QImage before = wholeScreen();
    person->key(window, QStringLiteral("Return"));
    const auto question = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
    ASSERT_TRUE(question) << "no box titled " << kConfirmTitle.toStdString() << " appeared";
    readTheQuestion(question->id, before);
    person->key(question->id, QStringLiteral("Return"));
    const std::filesystem::path results = folder / std::filesystem::path(u8"\u6210\u7e3e.txt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bytesIfAny(results) == kResultsFileBytes; }, kFileTimeoutMs))
        << "no results file in the program's folder";
    EXPECT_TRUE(bytesIfAny(myDat) == defaults) << "the player data was not reset";
    EXPECT_FALSE(QFileInfo::exists(program->userDataPath(QString()))) << "a user data folder was made";
    EXPECT_TRUE(program->running());
}

// ---------------------------------------------------------------------------
// Without its player data the program says so first, then tells its story.

TEST_F(EndToEnd, MissingPlayerDataIsReportedBeforeTheWindowOpens)
{
    ASSERT_TRUE(QFile::remove(program->path(kPlayerFile)));
    program->start();

    // The error box carries the program's title too; it comes alone, and is
    // smaller than the story window in either of its sizes.
    const auto box = waitForWindow(kTitle, kStartTimeoutMs);
    ASSERT_TRUE(box) << "nothing appeared";
    EXPECT_EQ(box->title.toStdString(), kTitle.toStdString());
    const QSize boxSize = x->geometry(box->id).size();
    EXPECT_NE(boxSize, kClientSize);
    EXPECT_NE(boxSize, kDesignedClientSize);
    QTest::qWait(kPaceMs);  // reading the message
    EXPECT_EQ(shownWindows(kTitle).size(), 1u) << "the story window opened while the error box was up";

    person->key(box->id, QStringLiteral("Return"));
    const auto window = waitForWindow(kTitle, kBoxTimeoutMs, box->id);
    ASSERT_TRUE(window) << "no story window after the error box";
    EXPECT_TRUE(waitForWindowGone(box->id, kBoxTimeoutMs)) << "the error box stayed open";
    storyWindow = window->id;
    // Start-up stopped at the failure: the window keeps its designed size.
    EXPECT_EQ(x->geometry(window->id).size(), kDesignedClientSize);
    EXPECT_TRUE(waitForPicture(0)) << "the title picture is not shown";

    QTest::qWait(kPaceMs);
    click(kSpots[0].at);
    EXPECT_TRUE(waitForPicture(1)) << "a click did not start the story";
}

// The legacy WM_NAME title, which window managers and tools without the
// UTF-8 _NET_WM_NAME read: right whatever the locale's encoding. Xlib makes
// it from the title in the locale's encoding; the program's own texts are
// UTF-8 under any locale.
TEST_F(EndToEnd, TheLegacyTitleIsRightUnderAnyLocale)
{
    // もけもけねふ in JIS X 0208, as compound text designates it (ESC $ ( B).
    const QByteArray compoundTitle = QByteArrayLiteral("\x1b$(B$b$1$b$1$M$U");
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QString>> environment;  // a null value unsets
    };
    const Case cases[] = {
        {"LANG=C", {{"LANG", "C"}, {"LC_ALL", {}}, {"LC_CTYPE", {}}}},
        {"LC_CTYPE=POSIX under a UTF-8 LANG", {{"LANG", "C.UTF-8"}, {"LC_ALL", {}}, {"LC_CTYPE", "POSIX"}}},
        {"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}, {"LC_ALL", {}}, {"LC_CTYPE", {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[name, value] : c.environment)
            program->setEnvironment(name, value);
        const WindowId window = open();
        ASSERT_NE(window, 0u);
        const XDisplay::Text legacy = x->text(window, "WM_NAME");
        const XDisplay::Text utf8 = x->text(window, "_NET_WM_NAME");
        EXPECT_EQ(utf8.type.toStdString(), "UTF8_STRING");
        EXPECT_EQ(QString::fromUtf8(utf8.bytes).toStdString(), kTitle.toStdString());
        // Compound text, which ICCCM names for a title outside Latin-1; a
        // UTF8_STRING would do as well.
        if (legacy.type == QLatin1String("UTF8_STRING"))
            EXPECT_EQ(QString::fromUtf8(legacy.bytes).toStdString(), kTitle.toStdString());
        else
            EXPECT_EQ(legacy.type.toStdString() + " " + legacy.bytes.toHex(' ').toStdString(),
                      "COMPOUND_TEXT " + compoundTitle.toHex(' ').toStdString());
        x->requestClose(window);
        ASSERT_TRUE(program->waitForExit(kBoxTimeoutMs)) << "the program did not end on its window's close";
    }
}

// The icon the desktop shows, as _NET_WM_ICON lists it (width, height, then
// the pixels of each size): the title bar's and the task bar's sizes from the
// moment the window is there, the task switcher's and the dock's soon after.
TEST_F(EndToEnd, TheWindowsIconHasEverySizeSoonAndTheSmallOnesAtOnce)
{
    const auto sizesOf = [&](WindowId window) {
        const std::vector<std::uint32_t> icon = x->numbers(window, "_NET_WM_ICON");
        std::vector<std::uint32_t> sizes;
        for (std::size_t at = 0; at + 2 <= icon.size(); at += 2 + std::size_t(icon[at]) * icon[at + 1]) {
            EXPECT_EQ(icon[at], icon[at + 1]) << "a size that is not square";
            sizes.push_back(icon[at]);
        }
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    };
    const auto hasSmallOnes = [](const std::vector<std::uint32_t> &sizes) {
        return std::find(sizes.begin(), sizes.end(), 16u) != sizes.end()
            && std::find(sizes.begin(), sizes.end(), 32u) != sizes.end();
    };
    const WindowId window = open();
    ASSERT_NE(window, 0u);
    const std::vector<std::uint32_t> first = sizesOf(window);
    EXPECT_TRUE(hasSmallOnes(first)) << "the window came without its 16 and 32 pixel icons";
    const std::vector<std::uint32_t> every{16, 32, 48, 64, 128};
    std::vector<std::uint32_t> later;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (later = sizesOf(window)) == every; }, kScreenTimeoutMs))
        << "the icon's sizes stayed " << ::testing::PrintToString(later);
}

// ---------------------------------------------------------------------------
// No sound output: the story cannot be told. Its window comes first, as it
// does with one; the output's failure comes in the error box over it, and
// the program ends once the box is closed.

TEST_F(EndToEnd, WithoutASoundOutputTheProgramEndsAfterItsErrorBox)
{
    const QByteArray playerData = program->read(kPlayerFile);
    program->start(QStringLiteral("mokemoke_no_such_driver"));

    std::vector<TopLevel> shown;
    const bool both = QTest::qWaitFor(
        [&] { return (shown = shownWindows(kTitle)).size() >= 2 || !program->running(); }, kStartTimeoutMs);
    ASSERT_TRUE(both && shown.size() == 2u) << shown.size() << " window(s) of the program's title appeared";
    const auto isStoryWindow = [&](const TopLevel &w) {
        const QSize size = x->geometry(w.id).size();
        return size == kClientSize || size == kDesignedClientSize;
    };
    ASSERT_EQ(std::count_if(shown.begin(), shown.end(), isStoryWindow), 1) << "no story window beside one box";
    const TopLevel box = *std::find_if_not(shown.begin(), shown.end(), isStoryWindow);
    QTest::qWait(kPaceMs);  // reading the message
    EXPECT_EQ(shownWindows(kTitle).size(), 2u) << "another window opened beside the story window and its box";

    person->key(box.id, QStringLiteral("Return"));
    ASSERT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program went on after the box";
    EXPECT_FALSE(program->crashed());
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_EQ(program->read(kPlayerFile), playerData);
    EXPECT_TRUE(program->read(kResultsName).isNull());
}

// ---------------------------------------------------------------------------
// Closing the window in the middle of the brick animation.

TEST_F(EndToEnd, ClosingDuringTheBrickAnimationEndsAtOnceAndSavesNothing)
{
    SoundCapture sound;
    ASSERT_TRUE(sound.start(sink.toStdString())) << sound.error();
    const QByteArray playerData = program->read(kPlayerFile);

    // Straight to the brick, as fast as a mouse clicks, until the window is
    // caught in its animation (0.7 s): a machine busy enough to look only
    // once it was over closes the story and starts it again, at most twice.
    WindowId window = 0;
    Clock::time_point clicking;
    int seen = -1;
    for (int start = 1; start <= 3; ++start) {
        if (window != 0) {
            std::cerr << "the brick animation was over (picture " << seen << ") before it was seen; starting again\n";
            x->requestClose(window);
            ASSERT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program did not end";
        }
        window = open();
        ASSERT_NE(window, 0u);
        QTest::qWait(kPaceMs);
        clicking = Clock::now();
        click(kSpots[0].at, Button::Left, kBrickStep);
        static_cast<void>(QTest::qWaitFor([&] { return (seen = shownPicture()) >= 3; }, kScreenTimeoutMs));
        if (seen >= 3 && seen <= 8)
            break;
    }
    ASSERT_TRUE(seen >= 3 && seen <= 8) << "the brick animation was never seen (last picture " << seen << ")";

    // The close button: with no window manager, its request goes straight to
    // the window.
    const Clock::time_point closed = Clock::now();
    x->requestClose(window);
    ASSERT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program did not end at once";
    const Clock::time_point ended = Clock::now();

    EXPECT_FALSE(program->crashed());
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(program->read(kResultsName).isNull()) << "a results file was written";
    EXPECT_TRUE(program->read(kPlayerFile) == playerData) << "the player data file was changed";

    // All sound ends with the program: the explosion, a second long, began
    // before the animation showed and would still be heard. (On a machine so
    // slow that it had ended anyway, there is nothing left to listen for.)
    const Clock::time_point explosionEnd = closed + 800ms;
    const Clock::time_point quietFrom = ended + 100ms;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.covers(std::max(explosionEnd, quietFrom)); }, kSoundTimeoutMs));
    EXPECT_GT(sound.rms(clicking, closed), kSounding) << "the story did not sound";
    if (quietFrom < explosionEnd) {
        EXPECT_LT(sound.rms(quietFrom, explosionEnd), kQuiet) << "sound went on after the program ended";
    }
}

// ---------------------------------------------------------------------------
// A copy installed for every user, in a folder that cannot be written.

TEST_F(EndToEnd, AnInstalledCopyKeepsThePlayersDataInTheUsersFolder)
{
    const QString installed = qEnvironmentVariable("MOKEMOKE_TEST_INSTALLED");
    if (installed.isEmpty())
        GTEST_SKIP() << "needs MOKEMOKE_TEST_INSTALLED, the command of an installed copy in a read-only folder "
                        "(./test.sh unpacks the package for it)";
    program = std::make_unique<ProgramRun>(display, installed);
    ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
    // Only a folder that really refuses files makes this test what it says.
    QFile probe(program->path(QStringLiteral("probe")));
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the installed copy's folder can be written";
    const QString kNameFile = QStringLiteral("name.dat");
    const QByteArray bundledPlayer = program->read(kPlayerFile);
    const QByteArray bundledNames = program->read(QStringLiteral("dat/") + kNameFile);
    ASSERT_FALSE(bundledPlayer.isNull());
    ASSERT_FALSE(bundledNames.isNull());
    auto userFile = [&](const QString &name) { return ProgramRun::readFile(program->userDataPath(name)); };
    auto userListing = [&] { return QDir(program->userDataPath(QString())).entryList(QDir::Files).join(u' '); };

    // The first start gives the user a copy of the bundled data.
    WindowId window = open();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(x->geometry(window).size(), kClientSize) << "start-up stopped early";
    EXPECT_TRUE(userFile(QStringLiteral("my.dat")) == bundledPlayer);
    EXPECT_TRUE(userFile(kNameFile) == bundledNames);
    x->requestClose(window);
    ASSERT_TRUE(program->waitForExit(kExitTimeoutMs));

    // The user has played on, and lost the name list since. The next start
    // reads the user's copy: the missing file is reported, nothing is taken
    // from the bundled one.
    const QByteArray played = playedGame(bundledPlayer);
    ASSERT_NE(played, bundledPlayer);
    {
        QFile file(program->userDataPath(QStringLiteral("my.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(played), played.size());
    }
    ASSERT_TRUE(QFile::remove(program->userDataPath(kNameFile)));
    const QImage wholeScreenBefore = wholeScreen();
    program->start();
    const auto box = waitForWindow(kTitle, kStartTimeoutMs);
    ASSERT_TRUE(box) << "nothing appeared";
    EXPECT_NE(x->geometry(box->id).size(), kClientSize) << "the missing name list was not reported";
    // The box is read, then answered once the program has drawn it: a key
    // sent to a window the window manager is still framing can be lost.
    readTheQuestion(box->id, wholeScreenBefore);
    person->key(box->id, QStringLiteral("Return"));
    EXPECT_TRUE(waitForWindowGone(box->id, kBoxTimeoutMs)) << "the error box stayed open";
    const auto shown = waitForWindow(kTitle, kBoxTimeoutMs, box->id);
    ASSERT_TRUE(shown) << "no story window after the error box";

    // Enter, answered yes: the reset lands in the user's folder.
    QTest::qWait(kPaceMs);
    const QImage before = wholeScreen();
    person->key(shown->id, QStringLiteral("Return"));
    const auto question = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
    ASSERT_TRUE(question) << "no box titled " << kConfirmTitle.toStdString() << " appeared";
    readTheQuestion(question->id, before);
    person->key(question->id, QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return userFile(kResultsName) == kResultsFile; }, kFileTimeoutMs))
        << "the results file holds " << userFile(kResultsName).toHex(' ').toStdString();
    EXPECT_TRUE(userFile(QStringLiteral("my.dat")) == bundledPlayer) << "the player data was not reset";
    EXPECT_EQ(userListing().toStdString(), ("my.dat " + kResultsName).toStdString());
    // The bundled data is as it was shipped.
    EXPECT_TRUE(program->read(kPlayerFile) == bundledPlayer);
    EXPECT_TRUE(program->read(kResultsName).isNull());
    EXPECT_TRUE(program->running());
}

// The installed icon, in every size a desktop asks for: the 16-pixel sprite
// crisp (every pixel clear or solid), each larger size drawn for itself
// (shaded, never the sprite enlarged), and a scalable SVG image.
TEST(InstalledCopy, TheIconIsDrawnForEverySize)
{
    const QString installed = qEnvironmentVariable("MOKEMOKE_TEST_INSTALLED");
    if (installed.isEmpty())
        GTEST_SKIP() << "needs MOKEMOKE_TEST_INSTALLED (./test.sh unpacks the package for it)";
    const QDir hicolor(QFileInfo(installed).absolutePath() + QStringLiteral("/../share/icons/hicolor"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(hicolor.filePath(QStringLiteral("%1x%1/apps/mokemoke.png").arg(size)))
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        // Clear around him, solid in his middle.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        QSet<QRgb> colours;
        int partlyClear = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                colours.insert(icon.pixel(x, y));
                partlyClear += qAlpha(icon.pixel(x, y)) != 0 && qAlpha(icon.pixel(x, y)) != 255;
            }
        }
        if (size == 16) {
            EXPECT_EQ(partlyClear, 0) << "the sprite is blurred";
            EXPECT_LE(colours.size(), 16);
        } else {
            EXPECT_GT(colours.size(), size) << "the sprite enlarged rather than a drawing";
        }
    }
    QFile svg(hicolor.filePath(QStringLiteral("scalable/apps/mokemoke.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
    int shapes = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("polygon"))
            ++shapes;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(shapes, 5);
}

}  // namespace
