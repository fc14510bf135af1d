// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <exception>

#include "application.h"
#include "commandline.h"
#include "errorbox.h"
#include "tform1.h"

int main(int argc, char **argv)
{
    if (const auto exitCode = commandline::handle(argc, argv))
        return *exitCode;

    Application app(argc, argv);

    const folders::ProgramFolder folder = Application::programFolder();

    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>(folder);
    } catch (...) {
        // Only the mixer can keep the window from being made: without sound
        // output the program cannot start.
        errorbox::show(errorbox::messageOf(std::current_exception()));
        return 1;
    }
    Form1->show();
    return Application::exec();
}
