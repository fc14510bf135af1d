// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/frameclock.h"
#include "render/frameloop.h"
#include "story/storyscript.h"
#include "tests/render/steppedclock.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Picture "NN.bmp" is one flat colour that tells its number back.
QImage picture(int number)
{
    QImage image(300, 200, QImage::Format_RGB888);
    image.fill(QColor(number * 20, 100, 50));
    return image;
}

int pictureNumber(std::string_view file) { return std::stoi(std::string(file.substr(0, 2))); }

// The smallest window the loop can run in: a background holder, the scene
// bitmap, what the screen shows (the scene as of its last repaint) and a 10 ms
// timer that rests when told and wakes when a picture is loaded or the loop
// asks.
class Window {
public:
    explicit Window(std::set<std::string> missing = {})
        : m_missing(std::move(missing))
    {
    }

    // Loads a picture into the background holder; a missing one leaves the
    // old picture in place and wakes nothing.
    void showPicture(std::string_view file)
    {
        if (m_missing.count(std::string(file)))
            return;
        background = picture(pictureNumber(file));
        timerRunning = true;
    }

    // Lets the timer run for a while; returns how many ticks it handled.
    int runFor(milliseconds span, milliseconds interval = 10ms)
    {
        int handled = 0;
        for (milliseconds passed{0}; passed < span; passed += interval) {
            clock.now += interval;
            if (!timerRunning)
                continue;
            ++handled;
            tick();
        }
        return handled;
    }

    void tick()
    {
        const render::Tick tick = loop.tick(scene, background);
        if (tick.repaint) {
            screen = scene.copy();
            repaintedAt.push_back(clock.now);
        }
        if (!tick.load.empty()) {
            asked.emplace_back(tick.load);
            showPicture(tick.load);
        }
        if (tick.settled)
            timerRunning = false;
    }

    // The picture on screen by its number; -1 before anything was shown.
    int onScreen() const
    {
        if (screen.isNull())
            return -1;
        const QColor c = screen.pixelColor(150, 100);
        return c == QColor(Qt::white) ? 99 : c.red() / 20;
    }

    SteppedClock clock;
    QImage background;
    QImage scene;
    QImage screen;
    std::vector<render::FrameClock::time_point> repaintedAt;
    std::vector<std::string> asked;  // pictures the loop asked to load
    bool timerRunning = true;  // the timer starts with the window
    render::FrameLoop loop{story::kBreakPictures, [this] { timerRunning = true; }, clock.source()};

private:
    std::set<std::string> m_missing;
};

// The brick animation after the click that starts it, with "02.bmp" on
// screen: the picture on screen, the picture asked for the next frame and
// whether clicks wait, frame by frame.
TEST(FrameLoop, BrickAnimationFrameByFrame)
{
    struct Case {
        const char *name;
        std::set<std::string> missing;
        std::vector<int> shown;  // F0..F8
    };
    const Case cases[] = {
        {"every picture there", {}, {2, 3, 4, 5, 6, 7, 8, 9, 9}},
        // The count goes on; the picture before stays for two frame periods.
        {"05.bmp missing", {"05.bmp"}, {2, 3, 4, 4, 6, 7, 8, 9, 9}},
        {"09.bmp missing", {"09.bmp"}, {2, 3, 4, 5, 6, 7, 8, 8, 8}},
    };
    // Asked for even when missing: the count goes on.
    const std::vector<std::string> asked
        = {"03.bmp", "04.bmp", "05.bmp", "06.bmp", "07.bmp", "08.bmp", "09.bmp", "", ""};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window(c.missing);
        window.showPicture("02.bmp");
        window.runFor(200ms);
        ASSERT_EQ(window.onScreen(), 2);
        window.loop.startBreak();
        EXPECT_TRUE(window.loop.breakRunning());
        for (std::size_t f = 0; f < c.shown.size(); ++f) {
            SCOPED_TRACE("F" + std::to_string(f));
            window.asked.clear();
            window.runFor(kOneFrame, kOneFrame);
            EXPECT_EQ(window.onScreen(), c.shown[f]);
            EXPECT_EQ(window.asked, asked[f].empty() ? std::vector<std::string>{} : std::vector<std::string>{asked[f]});
            // Clicks are taken again from the frame that shows the last picture.
            EXPECT_EQ(window.loop.breakRunning(), f < 7);
        }
    }
}

// However the timer's ticks fall, the animation shows every picture in turn,
// each for at least 0.1 s, and the timer rests once the last one is on screen.
TEST(FrameLoop, AnimationPicturesAreNeverCloserThanAFrame)
{
    struct Case {
        const char *name;
        std::vector<milliseconds> gaps;  // between ticks, repeated
        int lastPictureAt;  // milliseconds after the click
    };
    const Case cases[] = {
        {"the 10 ms timer", {10ms}, 780},
        {"a timer at the system's 16 ms resolution", {16ms}, 800},
        {"a busy system", {1ms, 7ms, 30ms, 99ms, 2ms, 101ms, 3ms, 50ms, 51ms}, 825},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.showPicture("02.bmp");
        window.tick();
        window.repaintedAt.clear();
        window.clock.now += 1s;
        const auto click = window.clock.now;
        window.loop.startBreak();
        std::vector<int> shown;
        for (std::size_t i = 0; window.timerRunning && i < 1000; ++i) {
            window.clock.now += c.gaps[i % c.gaps.size()];
            window.tick();
            if (!window.repaintedAt.empty() && window.repaintedAt.back() == window.clock.now)
                shown.push_back(window.onScreen());
        }
        EXPECT_FALSE(window.timerRunning);
        EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
        ASSERT_FALSE(window.repaintedAt.empty());
        EXPECT_EQ(window.repaintedAt.back() - click, milliseconds(c.lastPictureAt));
        for (std::size_t i = 1; i < window.repaintedAt.size(); ++i)
            EXPECT_GE(window.repaintedAt[i] - window.repaintedAt[i - 1], render::kFrameInterval);
    }
}

// The timer ticks while there is something to draw and rests once the scene
// is settled: a new picture or the brick animation wakes it.
TEST(FrameLoop, TimerRestsWhileTheSceneIsSettled)
{
    struct Step {
        const char *what;
        std::function<void(Window &)> act;
        milliseconds runFor;
        int ticksHandled;
        int onScreen;
    };
    const Step steps[] = {
        {"the window opens on the title picture", [](Window &w) { w.showPicture("00.bmp"); }, 500ms, 1, 0},
        {"nothing new: the timer stays at rest", [](Window &) {}, 500ms, 0, 0},
        {"a click loads a picture", [](Window &w) { w.showPicture("01.bmp"); }, 500ms, 1, 1},
        {"a missing picture wakes nothing", [](Window &w) { w.showPicture("05.bmp"); }, 500ms, 0, 1},
        {"a picture right after a frame", [](Window &w) { w.showPicture("10.bmp"); }, 20ms, 1, 10},
        // The frame before ran 10 ms ago: the timer ticks until the next one
        // is due, 0.1 s rounded up to the tick after it, and rests once it
        // has drawn the picture.
        {"waits for its frame", [](Window &w) { w.showPicture("11.bmp"); }, 500ms, 10, 11},
        // Rests only with "09.bmp" on screen, eight frames later.
        {"the brick animation", [](Window &w) { w.loop.startBreak(); }, 2s, 78, 9},
        {"settled after the animation", [](Window &) {}, 500ms, 0, 9},
    };
    Window window({"05.bmp"});
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act(window);
        if (step.ticksHandled > 0) {
            EXPECT_TRUE(window.timerRunning);
        }
        EXPECT_EQ(window.runFor(step.runFor), step.ticksHandled);
        EXPECT_EQ(window.onScreen(), step.onScreen);
        EXPECT_FALSE(window.timerRunning);
    }
}

TEST(FrameLoop, NoPictureAtAllGivesAWhiteSceneAndRests)
{
    Window window;
    EXPECT_EQ(window.runFor(500ms), 1);
    EXPECT_EQ(window.scene.size(), QSize(300, 200));
    EXPECT_EQ(window.onScreen(), 99);
    EXPECT_FALSE(window.timerRunning);
}

}  // namespace
