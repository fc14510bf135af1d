// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <exception>

#include "application.h"
#include "displayguard.h"
#include "errorbox.h"
#include "paths.h"
#include "tform1.h"

int main(int argc, char **argv)
{
    // Without a display the window system cannot start: said in one line,
    // ending with code 1, rather than by Qt's abort.
    DisplayGuard noDisplay;
    Application app(argc, argv);
    noDisplay.end();

    // Everything the program reads lies beside its own executable.
    const std::filesystem::path programDir = paths::fromQString(Application::applicationDirPath());

    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>(programDir);
    } catch (...) {
        // Only the mixer can keep the window from being made: without sound
        // output the program cannot start.
        errorbox::show(errorbox::messageOf(std::current_exception()));
        return 1;
    }
    Form1->show();
    return Application::exec();
}
