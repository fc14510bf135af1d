// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QWidget>

// What a screen reader is shown of the window. The window is a frame named by
// its title; the pictures are images named by what they show; and a container
// lists only the controls that can be seen: not the hidden background holder,
// nor the bullet that lies beyond the window's edge at the window's own size.
void installAccessibility();

// Tells a screen reader of the caption strip's new line, read out at once
// wherever the focus is; an empty strip is only a changed name.
void tellCaption(QLabel *caption);

// Tells a screen reader of the picture's new name (what it shows), which the
// picture was just given.
void tellPicture(QWidget *picture);

// The container of the picture and the caption strip, a class of its own so
// that a screen reader is shown only the controls of it that are in view.
class SceneStage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
