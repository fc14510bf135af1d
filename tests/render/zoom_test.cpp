// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "render/zoom.h"

namespace {

using render::ZoomStep;

// Pins down the integer arithmetic that picks a window's zoom and position, with tables of inputs
// and expected results. Whole zooms come from dividing the room there is by the content's size,
// rounding down but not below 1. Positions are centred first and then clamped to the screen.
// kWindow is the content size that the largestZoom cases divide by.
constexpr QSize kWindow{302, 235};

TEST(LargestZoom, TheLargestWholeZoomThatFitsWithTheFrame)
{
    struct Case {
        const char *name;
        QSize area;
        QSize frame;
        int largest;
    };
    // The frame is taken off the area once, unzoomed, and the tighter direction decides. With
    // {1024, 740} and {6, 25}, 1018 / 302 and 715 / 235 both round down to 3; at a height of 720
    // only 695 is left, which gives 2.
    const Case cases[] = {
        {"the test display", {1024, 768}, {}, 3},
        {"the test display with a title bar", {1024, 740}, {6, 25}, 3},
        {"a title bar that takes the third row away", {1024, 720}, {6, 25}, 2},
        {"exactly 2x across", {604, 2000}, {}, 2},
        {"one pixel short of 2x across", {603, 2000}, {}, 1},
        {"full HD less a panel", {1920, 1048}, {2, 30}, 4},
        {"4K", {3840, 2160}, {}, 9},
        {"smaller than 1x", {200, 100}, {}, 1},
        {"no screen at all", {0, 0}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render::largestZoom(kWindow, c.area, c.frame), c.largest);
    }
    EXPECT_EQ(render::largestZoom(QSize(), {1024, 768}), 1) << "empty content";
}

TEST(FitZoom, AStoredZoomThatNoLongerFitsFallsBackToTheLargestThatDoes)
{
    EXPECT_EQ(render::fitZoom(2, 3), 2);
    EXPECT_EQ(render::fitZoom(5, 3), 3);
    EXPECT_EQ(render::fitZoom(0, 3), 1);
    EXPECT_EQ(render::fitZoom(-4, 3), 1);
    // When the largest zoom is itself below 1, the lower limit wins.
    EXPECT_EQ(render::fitZoom(3, 0), 1);
}

TEST(SteppedZoom, StepsStayBetween1xAndTheLargest)
{
    struct Case {
        int zoom;
        ZoomStep step;
        int largest;
        int after;
    };
    // The step comes before the limit: out from 5 is 4, cut to 3. Limiting first would give 2.
    const Case cases[] = {
        {1, ZoomStep::In, 3, 2},
        {2, ZoomStep::In, 3, 3},
        {3, ZoomStep::In, 3, 3},
        {3, ZoomStep::Out, 3, 2},
        {1, ZoomStep::Out, 3, 1},
        {3, ZoomStep::Reset, 3, 1},
        {1, ZoomStep::Reset, 3, 1},
        // The screen became smaller since the zoom was chosen.
        {5, ZoomStep::Out, 3, 3},
        {5, ZoomStep::In, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " step " + std::to_string(int(c.step)));
        EXPECT_EQ(render::steppedZoom(c.zoom, c.step, c.largest), c.after);
    }
}

TEST(CentredOn, TheSceneFillsTheScreenAsFarAsAWholeZoomGoesAndIsCentred)
{
    const QSize scene{301, 233};
    struct Case {
        const char *name;
        QSize screen;
        int zoom;
        QPoint origin;
    };
    // Odd remainders round down: at zoom 3 the scene is 903 x 699, leaving 121 x 69, so the origin
    // is {60, 34}. A scene larger than the screen starts at 0, not at a negative offset.
    const Case cases[] = {
        {"the test display", {1024, 768}, 3, {60, 34}},
        {"full HD", {1920, 1080}, 4, {358, 74}},
        {"a narrow screen", {700, 2000}, 2, {49, 767}},
        {"smaller than the scene", {200, 100}, 1, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const render::Placement p = render::centredOn(scene, c.screen);
        EXPECT_EQ(p.zoom, c.zoom);
        EXPECT_EQ(p.origin, c.origin);
    }
}

TEST(KeptInside, AWindowGrowsAroundItsCentreAndStaysOnTheScreen)
{
    const QRect area(0, 0, 1024, 768);
    struct Case {
        const char *name;
        QRect frame;
        QSize size;
        QPoint at;
    };
    // Half the growth goes to each side before the clamp: across, 700 - 151 is 549, but 1024 - 604
    // allows no more than 420.
    const Case cases[] = {
        {"centred stays centred", {361, 266, 302, 235}, {604, 470}, {210, 148}},
        {"near the top-left corner", {0, 0, 302, 235}, {906, 705}, {0, 0}},
        {"near the bottom-right corner", {700, 500, 302, 235}, {604, 470}, {420, 298}},
        {"shrinking", {59, 31, 906, 705}, {302, 235}, {361, 266}},
        {"larger than the area", {0, 0, 302, 235}, {2000, 1000}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render::keptInside(c.frame, c.size, area), c.at);
    }
    // The clamp is relative to the area's own origin, so x = 1100 is kept on a screen that starts
    // at 1024.
    EXPECT_EQ(render::keptInside({1100, 40, 302, 235}, {302, 235}, QRect(1024, 0, 800, 600)), QPoint(1100, 40))
        << "a second screen to the right";
}

TEST(Zoomed, DesignRectanglesScaleByTheZoom)
{
    EXPECT_EQ(render::zoomed(QRect(0, 200, 301, 33), 1), QRect(0, 200, 301, 33));
    EXPECT_EQ(render::zoomed(QRect(0, 200, 301, 33), 3), QRect(0, 600, 903, 99));
}

}  // namespace
