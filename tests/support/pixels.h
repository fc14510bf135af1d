// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <algorithm>

// Pixels that differ between two pictures in their colour (all of them if
// the sizes differ): a screenshot has no alpha worth comparing.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return differ;
}
