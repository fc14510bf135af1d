// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "session/startupfiles.h"

#include <utility>

#include "files/qtpaths.h"
#include "render/scene.h"

namespace session {

StartupFiles StartupFiles::read(const folders::ProgramFolder &folder)
{
    StartupFiles files;
    files.title = render::readScenePicture(folder.pictures() / files::fromUtf8(kTitlePicture));
    files.descriptions = render::readPictureDescriptions(folder.pictures() / render::kDescriptionsFile);
    // Large (thousands of fields): kept off the reading thread's stack.
    files.data = std::make_unique<playerdata::PlayerData>();
    try {
        playerdata::loadPlayerData(folder, *files.data, files.playerFile);
    } catch (...) {
        files.dataFailure = std::current_exception();
    }
    return files;
}

std::future<StartupFiles> StartupFiles::readAhead(folders::ProgramFolder folder)
{
    return std::async(std::launch::async, [folder = std::move(folder)] { return read(folder); });
}

std::future<StartupFiles> StartupFiles::readWhenAsked(folders::ProgramFolder folder)
{
    return std::async(std::launch::deferred, [folder = std::move(folder)] { return read(folder); });
}

}  // namespace session
