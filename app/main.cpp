// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <exception>
#include <memory>

#include <QAccessible>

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

namespace {

// Runs the program's event loop until it ends, and returns its exit code. A
// browser page's loop is the browser's own: there main returns at once and
// the program lives on in the page, so what it needs is kept (Qt's exec()
// would unwind this stack, and with it the window).
int runUntilTheEnd(std::unique_ptr<Application> &app, std::unique_ptr<StoryWindow> &window)
{
#if defined(__EMSCRIPTEN__)
    // What exec() does first: screen readers are shown the application's
    // windows (in a page, once the reader turns them on).
    QAccessible::setRootObject(app.get());
    static_cast<void>(window.release());
    static_cast<void>(app.release());
    return 0;
#else
    static_cast<void>(app);
    static_cast<void>(window);
    return Application::exec();
#endif
}

}  // namespace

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
    // Qt keeps the count by reference, for as long as the application lives.
    static int argumentCount = argc;
    auto app = std::make_unique<Application>(argumentCount, argv);
    noDisplay.end();
    startuptrace::mark("application");
    // A signal to end closes the windows, as their close buttons would: the
    // story's window stays until a reset being written is written. From here
    // on, so that a box shown at the start is closed by one too.
    // The application owns it: it goes with the application, after finish().
    auto *termination = new TerminationSignals(app.get());
    QObject::connect(termination, &TerminationSignals::terminationAsked, app.get(), &Application::closeAllWindows);

    // The first lookup of the window's font, which its first paint would
    // otherwise wait for, while the folders are prepared and the window built.
    const offthread::Job<bool> fontLookedUp = fontsahead::lookUpTheWindowsFont();

    const folders::ProgramFolder folder = Application::programFolder();
    // Read while the window is built; the window reports what was read.
    offthread::Job<session::StartupFiles> startupFiles = session::StartupFiles::readAhead(folder);
    startuptrace::mark("folders prepared");

    int exitCode = 0;
    {
        // The story starts without its sound output, which opens once the
        // window's first frame is on screen: what the story plays before
        // then waits for it.
        auto window = std::make_unique<StoryWindow>(
            std::make_unique<session::StorySession>(folder, std::move(startupFiles)));
        startuptrace::mark("window built");
        // A start-up failure's box comes before the window, as the reader has
        // always seen it: the window opens once it is closed. Asked to end
        // while a box of the start was shown (the signal closed it): the
        // window never opens.
        errorbox::afterBoxes([shown = window.get(), asked = termination] {
            if (asked->caught()) {
                QCoreApplication::quit();
                return;
            }
            shown->show();
            startuptrace::watchFirstFrame(shown->windowHandle());
            startuptrace::mark("window shown");
            // The sound output starts only now: connecting to the display
            // changed the environment (DESKTOP_STARTUP_ID went), which the
            // sound server's client libraries read.
            shown->openSoundOutput(
                [] {
                    auto started = std::make_unique<sound::Mixer>();
                    started->setActivated(true);
                    startuptrace::mark("sound output open (its own thread)");
                    return started;
                },
                // Without sound output the story cannot be told: the program
                // ends after its box, with nothing written.
                [](const std::exception_ptr &failure) {
                    errorbox::showFailure(failure, [] { QCoreApplication::exit(1); });
                });
        });
        exitCode = runUntilTheEnd(app, window);
    }  // the window's session ends here, once its writing is on the disk
    return termination->finish(exitCode);
}
