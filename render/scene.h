// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace render {

constexpr int kSceneWidth = 300;
constexpr int kSceneHeight = 200;

// Draws the background picture onto the visible scene bitmap at (0, 0), at its
// own size: a smaller picture replaces only its own area, a larger one is
// clipped. An empty scene bitmap is first made white at the scene's size, as a
// blank picture control would be. A null background draws nothing.
void composite(QImage &scene, const QImage &background);

} // namespace render
