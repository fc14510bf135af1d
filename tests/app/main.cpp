// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/application.h"

int main(int argc, char **argv)
{
    // The user's own settings are never read or written: the window keeps its
    // zoom in a configuration folder of this run's own.
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Widget tests need no display: a screen of the test display's size
    // (1024 x 768, which holds the window at up to 3x) that draws into
    // memory. Sound goes to a device that plays into nothing: these tests
    // look at the window, not at the speakers.
    const QString screens = config.filePath(QStringLiteral("offscreen.json"));
    QFile json(screens);
    if (!json.open(QIODevice::WriteOnly)
        || json.write(
               R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})")
            < 0)
        return 1;
    json.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
