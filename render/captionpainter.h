// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

#include <limits>

class QPainter;

namespace render {

// One line of a caption as the strip breaks it: its text, and where its
// baseline starts, in design pixels (1x) from the caption's top left.
struct CaptionLine {
    QString text;
    QPointF baseline;
};

// A caption broken into lines as the strip breaks it: in the design font at
// 1x, `width` design pixels wide, with the strip's alignment, wrapped at
// word boundaries or not at all. The lines therefore break in the same
// places at every zoom.
QList<CaptionLine> breakCaption(const QString &text, const QFont &font, qreal width,
                                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, bool wrap = true);

// Draws text in the caption's font at the window's zoom, as the strip, the
// history and the list of keys all draw it: each line in the font at the
// zoomed size, which the font renderer draws as crisply as any text (scaling
// the painter instead would draw outlines that lose the bold face of a font
// that has none of its own), and a bold that the face lacks drawn as the
// regular face twice, the second a design pixel to the right.
class CaptionPainter {
public:
    static constexpr qreal kAnyWidth = std::numeric_limits<qreal>::infinity();

    // How a bold is drawn that the face has no bold of its own for.
    enum class MissingBold {
        DrawnTwice,  // the regular face twice, a design pixel apart: the caption's
        Emboldened,  // by the font renderer, as any bold text is drawn
    };

    // Draws on `painter`, in its pen, in `font` (the design font at 1x)
    // enlarged `zoom` times. The painter's font is set for as long as this
    // draws on it.
    CaptionPainter(QPainter &painter, const QFont &font, int zoom, MissingBold bold = MissingBold::DrawnTwice);

    // One line, its baseline starting at `baseline` in the painter's pixels.
    // A line wider than `room` pixels is drawn that much narrower, rather
    // than cut.
    void drawLine(QPointF baseline, const QString &text, qreal room = kAnyWidth) const;
    // A broken caption whose 1x top left lies at `topLeft` in the painter's
    // pixels.
    void drawCaption(QPointF topLeft, const QList<CaptionLine> &lines, qreal room = kAnyWidth) const;

private:
    QPainter &m_painter;
    QFont m_zoomed;
    int m_zoom;
    bool m_overstrike;
};

}  // namespace render
