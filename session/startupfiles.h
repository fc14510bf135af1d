// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <memory>
#include <string_view>

#include "render/picturedescriptions.h"
#include "render/picturefile.h"
#include "playerdata/playerdata.h"
#include "folders/programfolder.h"
#include "offthread/job.h"

namespace session {

// What the story reads from disk as it opens: the title picture, the
// pictures' descriptions and the player data. Reading them costs milliseconds (the image plugins, thousands
// of lines of data) that need no window, so the program reads them off the
// window's thread while the window is being built. Nothing is reported
// here: the session reports each outcome at its own step of start-up, so the
// boxes the reader sees come in the same order as if it had read them there.
struct StartupFiles {
    // The picture the story opens on, in the pictures folder.
    static constexpr std::string_view kTitlePicture = "00.bmp";

    // The title picture, already in the scene's format when it was read.
    render::PictureFile title;
    // What each picture shows, for screen readers.
    render::PictureDescriptions descriptions;
    // The player data as far as it was read; dataFailure holds what reading it
    // threw, if anything.
    std::unique_ptr<playerdata::PlayerData> data;
    std::exception_ptr dataFailure;
    // Whether my.dat was read to its end: a reset keeps the bytes of one that was not.
    playerdata::PlayerFileState playerFile;

    // Reads them all, here and now.
    static StartupFiles read(const folders::ProgramFolder &folder);
    // Reads them off the window's thread, starting now.
    static offthread::Job<StartupFiles> readAhead(folders::ProgramFolder folder);
    // Reads them when the result is first waited for, on the thread that waits.
    static offthread::Job<StartupFiles> readWhenAsked(folders::ProgramFolder folder);
};

}  // namespace session
