// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// The caption strip: a label whose text is laid out at the window's design
// size and drawn at the window's zoom. The lines therefore break where they
// break at 1x, and the letters are drawn at the zoomed size itself, as crisp
// as any text, rather than as enlarged pixels.
class CaptionStrip : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The strip's geometry is the window's to set, already zoomed.
    void setZoom(int zoom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_zoom = 1;
};
