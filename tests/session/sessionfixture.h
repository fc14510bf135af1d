// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/frameclock.h"
#include "tests/support/recordedsession.h"
#include "tests/support/testprogramfolder.h"

// What a session reported, in order.
class ReportLog : public session::SessionObserver {
public:
    std::vector<std::string> captions;
    std::vector<story::Colour> colours;
    int framesAsked = 0;
    int historyChanges = 0;

    void captionChanged(std::string_view text) override { captions.emplace_back(text); }
    void coloursChanged(story::Colour colour) override { colours.push_back(colour); }
    void framesWanted() override { ++framesAsked; }
    void historyChanged() override { ++historyChanges; }
};

// A session on a test program folder, a recording mixer and a clock that
// moves only when the test says so.
class SessionTest : public ::testing::Test {
protected:
    using Clock = render::FrameClock;

    // A session on `programFolder` (the fixture's own by default), not yet started.
    std::unique_ptr<session::StorySession> make(const folders::ProgramFolder &programFolder,
                                                offthread::Job<session::StartupFiles> files = {})
    {
        RecordedSession made = makeRecordedSession(
            programFolder, [this] { return now; }, std::move(files));
        mixer = made.mixer;
        made.session->setObserver(&log);
        return std::move(made.session);
    }
    std::unique_ptr<session::StorySession> make() { return make(folder.programFolder()); }
    // Made and started, expecting no failure.
    std::unique_ptr<session::StorySession> started()
    {
        auto made = make();
        made->start();
        return made;
    }

    // The next frame: the clock passes the frame's deadline and the timer ticks.
    session::StorySession::Frame frame(session::StorySession &s)
    {
        now += kOneFrame;
        return s.tick();
    }
    // Clicks until the story has taken `step` clicks.
    static void clickTo(session::StorySession &s, int step)
    {
        while (s.story().step() < step)
            ASSERT_TRUE(s.press());
    }

    // The picture in the scene by its number: -1 for none of the story's, 99 for blank white.
    static int scenePicture(const session::StorySession &s)
    {
        const QImage &scene = s.scene();
        if (scene.isNull())
            return -1;
        const QColor c = scene.pixelColor(150, 100);
        return c == QColor(Qt::white) ? 99 : TestProgramFolder::pictureOf(c);
    }
    // The same when every pixel shows one picture, otherwise -1: a picture
    // read in part is a mix.
    static int wholeScenePicture(const session::StorySession &s)
    {
        const QImage &scene = s.scene();
        for (int y = 0; y < scene.height(); ++y)
            for (int x = 0; x < scene.width(); ++x)
                if (scene.pixel(x, y) != scene.pixel(0, 0))
                    return -1;
        return scenePicture(s);
    }

    TestProgramFolder folder;
    RecordingMixer *mixer = nullptr;
    ReportLog log;
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1000);
};
