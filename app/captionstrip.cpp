// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "captionstrip.h"

#include <QPainter>
#include <QTextLayout>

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
    // or indent), in the design font at the design width; each line is then
    // drawn in the font at the zoomed size, which the font renderer draws
    // (and emboldens) as crisply as any text. Scaling the painter instead
    // would draw outlines that lose the bold face of a font that has none of
    // its own.
    const QString caption = text();
    QTextLayout layout(caption, font(), this);
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);

    QFont zoomed = font();
    zoomed.setPixelSize(font().pixelSize() * m_zoom);
    QPainter painter(this);
    painter.setFont(zoomed);
    painter.setPen(palette().color(foregroundRole()));

    const qreal designWidth = qreal(width()) / m_zoom;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(designWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        painter.drawText(QPointF(line.x() * m_zoom, (line.y() + line.ascent()) * m_zoom),
                         caption.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
}
