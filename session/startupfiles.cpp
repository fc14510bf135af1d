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
    // What loading throws is carried in the result, so the title and descriptions read above still
    // reach StorySession::start. It checks the title first and only then rethrows this, after
    // taking over the partly filled data.
    try {
        playerdata::loadPlayerData(folder, *files.data, files.playerFile);
    } catch (...) {
        files.dataFailure = std::current_exception();
    }
    return files;
}

offthread::Job<StartupFiles> StartupFiles::readAhead(folders::ProgramFolder folder)
{
    // The job owns its folder, as the reading may outlast the caller's.
    return offthread::Job<StartupFiles>::start([folder = std::move(folder)] { return read(folder); });
}

offthread::Job<StartupFiles> StartupFiles::readWhenAsked(folders::ProgramFolder folder)
{
    // The folder is held in the job because the read runs only at the wait, perhaps long after
    // this returns.
    return offthread::Job<StartupFiles>::whenWaited([folder = std::move(folder)] { return read(folder); });
}

}  // namespace session
