// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

// A step between neighbouring pixels this steep (of 255, in any channel of
// the premultiplied colour) is an edge drawn in these pixels: an image
// enlarged smoothly by a factor f spreads each step over f pixels, so its
// steepest is 255 / f at most (204 at 1.25, 128 at 2).
constexpr int kSharpStep = 220;

// How many neighbouring pixels, side by side or one above the other, differ
// by a sharp step: none in an image enlarged from fewer pixels.
inline int sharpSteps(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto step = [](QRgb a, QRgb b) {
        return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))});
    };
    int steps = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x + 1 < image.width() && step(image.pixel(x, y), image.pixel(x + 1, y)) >= kSharpStep)
                ++steps;
            if (y + 1 < image.height() && step(image.pixel(x, y), image.pixel(x, y + 1)) >= kSharpStep)
                ++steps;
        }
    }
    return steps;
}
