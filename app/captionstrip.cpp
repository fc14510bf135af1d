// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/captionstrip.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

namespace {

// Whether the face the font resolves to has a bold of its own.
bool hasOwnBold(const QFont &font)
{
    const QFontInfo resolved(font);
    const QString family = resolved.family();
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::Bold)
            return true;
    return false;
}

}  // namespace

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
    // A bold that the font has no face for is drawn as the regular face
    // twice, the second a design pixel to the right: equally bold at every
    // zoom and scale factor. (The font renderer's own emboldening is weaker
    // the larger the desktop's scale factor, as it is sized for the letters
    // before the scale, and lost where Qt draws large letters as outlines.)
    const bool overstrike = zoomed.bold() && !hasOwnBold(zoomed);
    if (overstrike)
        zoomed.setBold(false);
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
        const QPointF at(line.x() * m_zoom, (line.y() + line.ascent()) * m_zoom);
        const QString text = caption.mid(line.textStart(), line.textLength());
        painter.drawText(at, text);
        if (overstrike)
            painter.drawText(at + QPointF(m_zoom, 0), text);
    }
    layout.endLayout();
}
