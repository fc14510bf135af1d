// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/captionpainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace render {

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

QList<CaptionLine> breakCaption(const QString &text, const QFont &font, qreal width, Qt::Alignment alignment, bool wrap)
{
    QTextLayout layout(text, font);
    QTextOption option(alignment);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    QList<CaptionLine> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append({text.mid(line.textStart(), line.textLength()), QPointF(line.x(), line.y() + line.ascent())});
    }
    layout.endLayout();
    return lines;
}

CaptionPainter::CaptionPainter(QPainter &painter, const QFont &font, int zoom, MissingBold bold)
    : m_painter(painter)
    , m_zoomed(font)
    , m_zoom(zoom)
{
    m_zoomed.setPixelSize(font.pixelSize() * zoom);
    // Drawn twice rather than emboldened by the font renderer, whose bold is
    // weaker the larger the desktop's scale factor (it is sized for the
    // letters before the scale) and lost where Qt draws large letters as
    // outlines: the same weight at every zoom and scale factor.
    m_overstrike = bold == MissingBold::DrawnTwice && m_zoomed.bold() && !hasOwnBold(m_zoomed);
    if (m_overstrike)
        m_zoomed.setBold(false);
    m_painter.setFont(m_zoomed);
}

void CaptionPainter::drawLine(QPointF baseline, const QString &text, qreal room) const
{
    const QPointF overstruck(m_zoom, 0);
    // The letters' width, the second stroke of a drawn bold with them.
    const qreal width
        = room < kAnyWidth ? QFontMetricsF(m_zoomed).horizontalAdvance(text) + (m_overstrike ? m_zoom : 0) : 0;
    if (width <= room) {
        m_painter.drawText(baseline, text);
        if (m_overstrike)
            m_painter.drawText(baseline + overstruck, text);
        return;
    }
    // The history is a little narrower than the strip it breaks its lines
    // like: a line that filled the strip is drawn a few per cent narrower
    // rather than broken elsewhere or cut.
    m_painter.save();
    m_painter.translate(baseline);
    m_painter.scale(room / width, 1.0);
    m_painter.drawText(QPointF(0, 0), text);
    if (m_overstrike)
        m_painter.drawText(overstruck, text);
    m_painter.restore();
}

void CaptionPainter::drawCaption(QPointF topLeft, const QList<CaptionLine> &lines, qreal room) const
{
    for (const CaptionLine &line : lines)
        drawLine(topLeft + line.baseline * m_zoom, line.text, room);
}

}  // namespace render
