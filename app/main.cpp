// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <exception>
#include <memory>
#include <future>

#include "app/application.h"
#include "app/commandline.h"
#include "app/displayguard.h"
#include "app/apptitle.h"
#include "app/errorbox.h"
#include "sound/mixer.h"
#include "sound/sdlaudio.h"
#include "session/startupfiles.h"
#include "session/storysession.h"
#include "app/storywindow.h"

namespace {
#if defined(__EMSCRIPTEN__)
// A browser page has the one thread: the start-up work runs when asked.
constexpr std::launch kOffThread = std::launch::deferred;
#else
constexpr std::launch kOffThread = std::launch::async;
#endif
}  // namespace

int main(int argc, char **argv)
{
    if (const auto exitCode = commandline::handle(argc, argv))
        return *exitCode;

    // Before any thread starts: this sets variables that the sound server's
    // client libraries read.
    sound::SdlAudio::announce({.application = kAppTitle.toStdString(),
                               .stream = "効果音",
                               .role = "game",
                               .iconName = MOKEMOKE_ICON_NAME,
                               .applicationId = MOKEMOKE_APP_ID});

    // Without a display the window system cannot start: said in one line,
    // ending with code 1, rather than by Qt's abort.
    DisplayGuard noDisplay;
    // Qt keeps the count by reference, for as long as the application lives.
    static int argumentCount = argc;
    auto app = std::make_unique<Application>(argumentCount, argv);
    noDisplay.end();

    // The sound output starts only now: connecting to the display changes
    // the environment (DESKTOP_STARTUP_ID goes), which the sound server's
    // client libraries read. It opens while the folders are prepared and the
    // start-up files are read ahead, which take milliseconds of their own.
    std::future<std::unique_ptr<sound::Mixer>> mixer = std::async(kOffThread, [] {
        auto started = std::make_unique<sound::Mixer>();
        started->setActivated(true);
        return started;
    });

    const folders::ProgramFolder folder = Application::programFolder();
    // Read while the window is built; the window reports what was read.
    std::future<session::StartupFiles> startupFiles = kOffThread == std::launch::async
        ? session::StartupFiles::readAhead(folder)
        : session::StartupFiles::readWhenAsked(folder);

    std::unique_ptr<session::StorySession> session;
    try {
        session = std::make_unique<session::StorySession>(folder, mixer.get(), std::move(startupFiles));
    } catch (...) {
        // Only the mixer can keep the story from being told: without sound
        // output the program cannot start.
        errorbox::showFailure(std::current_exception());
        return 1;
    }
    auto window = std::make_unique<StoryWindow>(std::move(session));
    window->show();
#if defined(__EMSCRIPTEN__)
    // A page's event loop is the browser's own: main returns at once and the
    // program lives on in it (exec() would unwind this stack).
    static_cast<void>(window.release());
    static_cast<void>(app.release());
    return 0;
#else
    return Application::exec();
#endif
}
