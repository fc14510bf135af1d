// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/captionstrip.h"

#include <QPainter>

#include "render/captionpainter.h"

void CaptionStrip::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    update();
}

void CaptionStrip::paintEvent(QPaintEvent *)
{
    // The background is filled by the widget itself (autoFillBackground).
    // The lines are broken as the label breaks them at 1x (no frame, margin
    // or indent), in the design font at the design width.
    const auto lines = render::breakCaption(text(), font(), qreal(width()) / m_zoom, alignment(), wordWrap());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    render::CaptionPainter(painter, font(), m_zoom).drawCaption(QPointF(0, 0), lines);
}
