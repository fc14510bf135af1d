// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// What the reader wants of the window against what the window manager
// granted, without a window: the answers the test plays are those a window
// manager gives late, out of order or never.

#include <gtest/gtest.h>

#include <string>

#include "app/windowwish.h"

namespace {

using Request = WindowWish::Request;
using Phase = WindowWish::Phase;
using Refit = WindowWish::Refit;

constexpr QPoint kWindowedAt{200, 100};
constexpr QSize kFrame{10, 37};
constexpr QSize kNoFrame{0, 0};

WindowWish::Granted windowed(QPoint at = kWindowedAt) { return {true, false, false, at, kFrame}; }
WindowWish::Granted fullScreen() { return {true, true, true, {0, 0}, kNoFrame}; }
WindowWish::Granted hidden() { return {false, false, false, kWindowedAt, kFrame}; }

// A window manager's answers as letters: F full screen, W windowed, H the
// window closed meanwhile.
WindowWish::Granted answer(char c)
{
    switch (c) {
    case 'F':
        return fullScreen();
    case 'H':
        return hidden();
    default:
        return windowed();
    }
}

// What each quiet moment asks again, as letters: - nothing, S the state, P the place,
// B the browser's full screen.
std::string requestsFor(WindowWish &wish, const std::string &answers)
{
    std::string asked;
    for (const char c : answers) {
        switch (wish.reconcile(answer(c))) {
        case Request::None:
            asked += '-';
            break;
        case Request::State:
            asked += 'S';
            break;
        case Request::Place:
            asked += 'P';
            break;
        case Request::HostFullScreen:
            asked += 'B';
            break;
        }
    }
    return asked;
}

}  // namespace

TEST(WindowWish, EachQuietMomentAsksAgainForWhatTheReaderLastWanted)
{
    struct Case {
        const char *name;
        int presses;  // of F11, from windowed
        std::string answers;  // what was granted at each quiet moment
        std::string asked;
        Phase after;
    };
    const Case cases[] = {
        {"full screen granted", 1, "F", "-", Phase::Settled},
        // Out of full screen the place is asked for once more, whatever Qt believes.
        {"windowed granted", 2, "WW", "P-", Phase::Settled},
        {"a late answer left it windowed", 1, "WF", "S-", Phase::Settled},
        {"twenty quick presses, the last answer late", 20, "FFW", "SSP", Phase::AwaitingPlace},
        {"a window manager that never grants it", 1, "WWWWWW", "SSSS--", Phase::AwaitingState},
        {"the state flips after the place was asked", 2, "WFW", "PS-", Phase::Settled},
        {"a window closed meanwhile stays closed", 1, "HHWF", "--S-", Phase::Settled},
        {"settled, nothing more is asked", 1, "FWF", "---", Phase::Settled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowWish wish;
        // Each press answered at once but the last.
        for (int press = 0; press < c.presses; ++press)
            wish.askFullScreen(press % 2 == 0, press % 2 == 0 ? windowed() : fullScreen());
        EXPECT_EQ(wish.wanted().fullScreen, c.presses % 2 == 1);
        EXPECT_TRUE(wish.awaitsAnswers());
        EXPECT_EQ(requestsFor(wish, c.answers), c.asked);
        EXPECT_EQ(wish.phase(), c.after);
        EXPECT_EQ(wish.awaitsAnswers(), c.after != Phase::Settled);
    }
}

TEST(WindowWish, APressGivesEveryTryBack)
{
    WindowWish wish;
    wish.askFullScreen(true, windowed());
    EXPECT_EQ(requestsFor(wish, "WWWWW"), "SSSS-");
    wish.askFullScreen(true, windowed());
    EXPECT_EQ(requestsFor(wish, "WWWWW"), "SSSS-");
}

TEST(WindowWish, ThePlaceToComeBackToIsWhereTheReaderLeftTheWindow)
{
    struct Case {
        const char *name;
        WindowWish::Granted atPress;
        bool settled;  // the answers to the last press are all in
        QPoint kept;
    };
    const Case cases[] = {
        {"a settled window", windowed({300, 40}), true, {300, 40}},
        // On the way in or out it may lie anywhere: the place before stays.
        {"answers still coming", windowed({0, 0}), false, kWindowedAt},
        {"covering the screen", {true, false, true, {0, 0}, kNoFrame}, true, kWindowedAt},
        {"full screen already", fullScreen(), true, kWindowedAt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowWish wish;
        wish.askFullScreen(true, windowed());  // kept: kWindowedAt
        wish.askFullScreen(false, fullScreen());
        if (c.settled)
            requestsFor(wish, "WW");
        ASSERT_EQ(wish.phase() == Phase::Settled, c.settled);
        wish.askFullScreen(true, c.atPress);
        EXPECT_EQ(wish.wanted().windowedAt, c.kept);
        EXPECT_TRUE(wish.wanted().fullScreen);
    }
    // Leaving full screen never takes a new place.
    WindowWish wish;
    wish.askFullScreen(true, windowed());
    requestsFor(wish, "F");
    wish.askFullScreen(false, windowed({5, 5}));
    EXPECT_EQ(wish.wanted().windowedAt, kWindowedAt);
}

TEST(WindowWish, AZoomStepChangesTheChosenZoomOnlyWhenItChangesTheZoomInForce)
{
    struct Case {
        const char *name;
        int chosen;
        int largest;  // what fits the screen with the frame
        render::ZoomStep step;
        bool changes;
        int chosenAfter;
    };
    const Case cases[] = {
        {"in", 1, 3, render::ZoomStep::In, true, 2},
        {"out", 2, 3, render::ZoomStep::Out, true, 1},
        {"back to 1x", 3, 3, render::ZoomStep::Reset, true, 1},
        {"in at the largest", 3, 3, render::ZoomStep::In, false, 3},
        {"out at 1x", 1, 3, render::ZoomStep::Out, false, 1},
        // A zoom kept for a larger screen stays kept by a key that changes nothing.
        {"in on a smaller screen", 3, 2, render::ZoomStep::In, false, 3},
        {"out on a smaller screen", 3, 2, render::ZoomStep::Out, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowWish wish;
        wish.chooseZoom(c.chosen);
        EXPECT_EQ(wish.stepZoom(c.step, c.largest), c.changes);
        EXPECT_EQ(wish.wanted().zoom, c.chosenAfter);
    }
}

TEST(WindowWish, TheWindowIsCentredOnceWhenShownAndOnceWithItsFirstFrame)
{
    const QSize neverFitted;
    WindowWish wish;
    EXPECT_EQ(wish.frameChanged(windowed(), neverFitted), Refit::None) << "not shown yet";
    EXPECT_TRUE(wish.shown());
    EXPECT_FALSE(wish.shown()) << "shown again: stays where the reader put it";

    WindowWish::Granted unframed = windowed();
    unframed.frame = kNoFrame;
    EXPECT_EQ(wish.frameChanged(unframed, neverFitted), Refit::Fit) << "no frame yet: fitted, not centred";
    EXPECT_EQ(wish.frameChanged(unframed, kNoFrame), Refit::None) << "fitted to it already";
    EXPECT_EQ(wish.frameChanged(fullScreen(), kNoFrame), Refit::None) << "full screen has no frame to fit";
    EXPECT_EQ(wish.frameChanged(windowed(), kNoFrame), Refit::FitAndCentre);
    EXPECT_EQ(wish.frameChanged(windowed(), kFrame), Refit::None);
    EXPECT_EQ(wish.frameChanged(unframed, kFrame), Refit::Fit) << "the frame taken away";
    EXPECT_EQ(wish.frameChanged(windowed(), kNoFrame), Refit::Fit) << "centred with the first frame only";
}

// The two hosts side by side: what each asks of whom, and what each leaves
// to the host.
TEST(WindowWish, InAPageTheWindowFillsThePageAndFullScreenIsTheBrowsers)
{
    struct Case {
        const char *name;
        WindowHost host;
        bool windowFullScreenAtFirst;  // the toolkit's state wanted before any F11
        Request onF11;
        bool awaitsAnswers;  // after F11
        bool centredWhenShown;
        bool zoomStepChanges;  // Ctrl+Plus at 1x with room for 3x
    };
    const Case cases[] = {
        {"under a window manager", WindowHost::windowManager(), false, Request::State, true, true, true},
        {"in a page", WindowHost::page(), true, Request::HostFullScreen, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowWish wish(c.host);
        EXPECT_EQ(wish.windowFullScreen(), c.windowFullScreenAtFirst);
        EXPECT_EQ(wish.shown(), c.centredWhenShown);
        EXPECT_EQ(wish.stepZoom(render::ZoomStep::In, 3), c.zoomStepChanges);
        EXPECT_EQ(wish.askFullScreen(true, c.windowFullScreenAtFirst ? fullScreen() : windowed()), c.onF11);
        EXPECT_TRUE(wish.wanted().fullScreen);
        EXPECT_TRUE(wish.windowFullScreen());
        EXPECT_EQ(wish.awaitsAnswers(), c.awaitsAnswers);
    }
}

TEST(WindowWish, InAPageTheToolkitsFullScreenIsKeptAndTheBrowsersAnswerIsTheReadersWish)
{
    WindowWish wish(WindowHost::page());
    // A page's window is never placed nor fitted to a frame.
    EXPECT_EQ(wish.frameChanged(fullScreen(), QSize()), Refit::None);
    EXPECT_EQ(wish.frameChanged(windowed(), QSize()), Refit::None);

    // F11, then the browser's Esc: the wish follows the browser, and the next
    // F11 asks to enter again, not to leave.
    EXPECT_EQ(wish.askFullScreen(true, fullScreen()), Request::HostFullScreen);
    wish.hostFullScreenChanged(false);
    EXPECT_FALSE(wish.wanted().fullScreen);
    EXPECT_TRUE(wish.windowFullScreen()) << "the window still fills the page";
    EXPECT_EQ(wish.askFullScreen(true, fullScreen()), Request::HostFullScreen);
    EXPECT_TRUE(wish.wanted().fullScreen);
    // Entered by the browser's own means: Esc in the program leaves it.
    wish.hostFullScreenChanged(true);
    EXPECT_EQ(wish.askFullScreen(false, fullScreen()), Request::HostFullScreen);
    EXPECT_FALSE(wish.wanted().fullScreen);

    // Nothing is reconciled in a page: the window manager's retries are not asked for.
    EXPECT_EQ(requestsFor(wish, "FFF"), "---");
    EXPECT_EQ(wish.phase(), Phase::Settled);
}
