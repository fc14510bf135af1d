// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "appicon.h"

#include <QColor>
#include <QPixmap>

#include <array>
#include <string_view>

namespace {

constexpr int kDesignSize = 16;  // the task bar shows the icon at its designed size

// One character per pixel, so the drawing can be read and touched up as text.
// Light falls from the upper left, like in the story's pictures.
constexpr std::array<std::string_view, kDesignSize> kDesign{{
    "................",
    "..kkk......kkk..",
    ".kldlk.kk.kdodk.",
    ".klllkkllkkoodk.",
    "..kllllllloodk..",
    ".kllllllooooodk.",
    ".klllffffffoodk.",
    ".kllffffffffodk.",
    ".klofffffffsodk.",
    ".kloffffffssodk.",
    ".koooffssssoddk.",
    "..kooooooodddk..",
    "...kooooddddk...",
    "..kookkkkkkddk..",
    "..kook....kddk..",
    "...kk......kk...",
}};

struct Ink {
    char key;
    QRgb colour;
};

// A classic sixteen-colour icon: transparency counts as one of the colours.
constexpr std::array<Ink, 7> kPalette{{
    {'.', 0x00000000},  // clear
    {'k', 0xff5e3119},  // outline, the darkest fur
    {'d', 0xffc8763a},  // fur in shadow
    {'o', 0xfff2a65e},  // fur
    {'l', 0xffffd7a0},  // fur in light
    {'f', 0xfffff8ec},  // the blank face
    {'s', 0xffead2b4},  // the face's shaded rim
}};

QRgb inkFor(char key)
{
    for (const Ink &ink : kPalette) {
        if (ink.key == key)
            return ink.colour;
    }
    return 0;  // an unknown character is a hole, never a random colour
}

}  // namespace

QImage appIconImage(int size)
{
    // Each pixel takes the design pixel it lies on. Drawn here rather than
    // scaled by the toolkit, which hands images of this size to a pool of
    // threads that it first has to start: milliseconds before the window.
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const std::string_view row = kDesign[std::size_t(y * kDesignSize / size)];
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, inkFor(row[std::size_t(x * kDesignSize / size)]));
    }
    return image;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}
