// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "tests/support/recordingmixer.h"
#include "session/startupfiles.h"
#include "session/storysession.h"

// A story session that plays into a recording mixer, not yet started; the
// mixer stays in sight of the test after the session took it.
struct RecordedSession {
    std::unique_ptr<session::StorySession> session;
    RecordingMixer *mixer = nullptr;
};

// The start-up files are read when start() asks for them, unless given.
inline RecordedSession makeRecordedSession(const folders::ProgramFolder &folder, render::ClockSource clock,
                                           offthread::Job<session::StartupFiles> startupFiles = {})
{
    if (!startupFiles.pending())
        startupFiles = session::StartupFiles::readWhenAsked(folder);
    auto mixer = std::make_unique<RecordingMixer>();
    RecordedSession made;
    made.mixer = mixer.get();
    made.session
        = std::make_unique<session::StorySession>(folder, std::move(mixer), std::move(startupFiles), std::move(clock));
    return made;
}
