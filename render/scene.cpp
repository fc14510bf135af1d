// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/scene.h"

#include <QPainter>

#include "render/picturefile.h"

namespace render {

PictureFile readScenePicture(const std::filesystem::path &file)
{
    PictureFile read = readPictureFile(file);
    if (read)
        read.picture = read.picture.convertToFormat(kSceneFormat);
    return read;
}

void composite(QImage &scene, const QImage &background)
{
    if (scene.isNull()) {
        scene = QImage(kSceneWidth, kSceneHeight, kSceneFormat);
        scene.fill(Qt::white);
    }
    if (background.isNull())
        return;
    QPainter painter(&scene);
    // Pictures are copied, never blended: a picture with an alpha channel
    // replaces what is under it, as a 24-bit bitmap copy would.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, background);
}

}  // namespace render
