// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/fontsahead.h"

#include <QImage>

#include "app/captionstrip.h"
#include "app/storywindow.h"

namespace fontsahead {

void drawFirstCaption()
{
    // The strip as the window makes it, at its size on the window: finding
    // the design font's stand-in and its faces (the font database is read on
    // its first use) and drawing the letters are most of a first paint.
    CaptionStrip strip(StoryWindow::kFirstCaption);
    strip.setFont(StoryWindow::designFont());
    strip.setWordWrap(true);
    strip.resize(StoryWindow::kCaptionSize);
    // The window's own surface on a desktop of 24 bits.
    QImage image(strip.size(), QImage::Format_RGB32);
    strip.render(&image);
}

}  // namespace fontsahead
