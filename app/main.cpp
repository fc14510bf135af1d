// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <exception>
#include <memory>

#include "app/application.h"
#include "app/commandline.h"
#include "app/displayguard.h"
#include "app/apptitle.h"
#include "app/errorbox.h"
#include "app/fontsahead.h"
#include "offthread/job.h"
#include "sound/mixer.h"
#include "sound/sdlaudio.h"
#include "session/startupfiles.h"
#include "session/storysession.h"
#include "app/startuptrace.h"
#include "app/storywindow.h"
#include "app/terminationsignals.h"

int main(int argc, char **argv)
{
    startuptrace::mark("main");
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
    Application app(argc, argv);
    noDisplay.end();
    startuptrace::mark("application");
    // A signal to end closes the windows, as their close buttons would: the
    // story's window stays until a reset being written is written. From here
    // on, so that a box shown at the start is closed by one too.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationAsked, &app, &Application::closeAllWindows);

    // The sound output starts only now: connecting to the display changes
    // the environment (DESKTOP_STARTUP_ID goes), which the sound server's
    // client libraries read. It opens (SDL loaded first) while the folders
    // are prepared, the start-up files are read ahead and the window's
    // controls are built, which take milliseconds of their own.
    auto mixer = offthread::start([] {
        auto started = std::make_unique<sound::Mixer>();
        started->setActivated(true);
        startuptrace::mark("sound output open (its own thread)");
        return started;
    });

    // Beside it, the first lookup of the window's font, which its first
    // paint would otherwise wait for.
    const offthread::Job<bool> fontLookedUp = fontsahead::lookUpTheWindowsFont();

    const folders::ProgramFolder folder = Application::programFolder();
    // Read while the window is built; the window reports what was read.
    offthread::Job<session::StartupFiles> startupFiles = session::StartupFiles::readAhead(folder);
    startuptrace::mark("folders prepared");

    int exitCode = 0;
    {
        // The window's controls are built while the sound output opens; the
        // session, which needs the output, comes after them.
        std::unique_ptr<StoryWindow> window;
        try {
            window = std::make_unique<StoryWindow>([&] {
                return std::make_unique<session::StorySession>(folder, mixer.wait(), std::move(startupFiles));
            });
        } catch (...) {
            // Only the mixer can keep the story from being told: without
            // sound output the program cannot start (and its window is never
            // shown).
            errorbox::showFailure(std::current_exception(), [] { QCoreApplication::exit(1); });
            return termination.finish(Application::exec());
        }
        startuptrace::mark("window built");
        // A start-up failure's box comes before the window, as the reader has
        // always seen it: the window opens once it is closed. Asked to end
        // while a box of the start was shown (the signal closed it): the
        // window never opens.
        errorbox::afterBoxes([&window, &termination] {
            if (termination.caught()) {
                QCoreApplication::quit();
                return;
            }
            window->show();
            startuptrace::watchFirstFrame(window->windowHandle());
            startuptrace::mark("window shown");
        });
        exitCode = Application::exec();
    }  // the window's session ends here, once its writing is on the disk
    return termination.finish(exitCode);
}
