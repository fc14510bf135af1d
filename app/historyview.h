// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

namespace story {
class CaptionHistory;
}  // namespace story

// The caption history laid over the picture: the lines shown so far that the
// strip below no longer shows, one item each, in the caption's own font and
// colours on a backdrop through which the picture shows dimmed, the line the
// history is scrolled to at the bottom, just above the strip. Each line
// breaks where it broke in the strip and is drawn as the strip drew it (one
// painter draws both), whole lines only are shown (the top line is never
// cut), and a slim scroll bar in the caption's colours tells where the
// reader is. A list to a screen reader, so each line can be walked.
// It takes neither presses nor the focus: the window handles both and tells
// it what to show.
class HistoryView : public QListWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget *parent = nullptr);

    // Shows the history's lines, scrolled to its current line.
    void showLines(const story::CaptionHistory &history);
    // Lines in one screenful, less one kept for context: a page's scroll.
    int pageLines() const;
    // The caption's font at 1x, the width its strip breaks lines at (at 1x),
    // the zoom in force, and the strip's colours as they are now.
    void setLook(const QFont &font, int breakWidth, int zoom, const QColor &background, const QColor &text);

    // The inner margin and the space between entries, at 1x.
    static constexpr int kMargin = 6;
    static constexpr int kEntryGap = 4;

private:
    void showWholeLinesTo(int row);

    QFont m_font;
    int m_breakWidth = 0;
    int m_zoom = 0;
    QColor m_background;
    QColor m_text;
};
