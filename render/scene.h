// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <filesystem>

namespace render {

constexpr int kSceneWidth = 300;
constexpr int kSceneHeight = 200;
// The scene is a 24-bit bitmap whatever its pictures were: every frame is
// drawn into it, and pictures of any depth land alike. A picture held in it
// makes each frame a plain copy.
constexpr QImage::Format kSceneFormat = QImage::Format_RGB888;

struct PictureFile;
// A picture file read for the scene: in the scene's format when it was read.
PictureFile readScenePicture(const std::filesystem::path &file);

// Draws the background picture onto the visible scene bitmap at (0, 0), at its
// own size: a smaller picture replaces only its own area, a larger one is
// clipped. An empty scene bitmap is first made white at the scene's size, as a
// blank picture control would be. A null background draws nothing.
void composite(QImage &scene, const QImage &background);

}  // namespace render
