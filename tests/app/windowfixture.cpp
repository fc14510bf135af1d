// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/app/windowfixture.h"

#include <QFile>
#include <QTest>

#include "tests/support/frameclock.h"
#include "render/zoomsetting.h"

void WindowFixture::SetUp() { QFile::remove(render::ZoomSetting::userFile()); }

void WindowFixture::TearDown() { QFile::remove(render::ZoomSetting::userFile()); }

OpenWindow WindowFixture::open()
{
    auto form = makeWindow(folder.programFolder(), [this] { return now; });
    holdFrameTimer(*form);
    showActive(*form);
    return form;
}

void WindowFixture::frame(StoryWindow &form)
{
    now += kOneFrame;
    tickFrames(form);
}

void WindowFixture::step(StoryWindow &form)
{
    click(form);
    // The brick animation, the longest run of frames a step starts, is over
    // within nine.
    for (int i = 0; i < 9; ++i)
        frame(form);
}

void WindowFixture::stepTo(OpenWindow &form, int target)
{
    while (form.session->story().step() < target)
        step(*form);
}
