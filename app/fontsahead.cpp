// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/fontsahead.h"

#include <QFontDatabase>
#include <QFontInfo>

#include "app/startuptrace.h"
#include "app/storywindow.h"

namespace fontsahead {

offthread::Job<bool> lookUpTheWindowsFont()
{
    return offthread::start([] {
        // What the caption strip asks as it is first drawn: the face that the
        // design font resolves to, and that face's styles.
        const QString family = QFontInfo(StoryWindow::designFont()).family();
        QFontDatabase::styles(family);
        startuptrace::mark("window's font looked up (its own thread)");
        return true;
    });
}

}  // namespace fontsahead
