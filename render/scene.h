// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace render {

constexpr int kSceneWidth = 300;
constexpr int kSceneHeight = 200;

// The brick animation, by the value BreakFrame reaches at a frame: the picture
// to load for the next frame. The value after the last one ends the animation.
constexpr std::array<std::string_view, 9> kBreakPictures = {
    "", "", "03.bmp", "04.bmp", "05.bmp", "06.bmp", "07.bmp", "08.bmp", "09.bmp"};
constexpr std::int32_t kBreakEnd = static_cast<std::int32_t>(kBreakPictures.size());

// Draws the background picture onto the visible scene bitmap at (0, 0), at its
// own size: a smaller picture replaces only its own area, a larger one is
// clipped. An empty scene bitmap is first made white at the scene's size, as a
// blank picture control would be. A null background draws nothing.
void composite(QImage &scene, const QImage &background);

// Advances a running brick animation by one frame and asks for the picture that
// the next frame shows. Does nothing while the animation is idle (0).
void advanceBrickAnimation(std::int32_t &BreakFrame,
                           const std::function<void(std::string_view)> &ShowPicture);

} // namespace render
