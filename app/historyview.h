// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

namespace story {
class CaptionHistory;
}  // namespace story

// The caption history laid over the picture: every line shown so far, one
// item each, in the caption's own font and colours, the line the history is
// scrolled to at the bottom. A list to a screen reader, so each line can be
// walked. It takes neither presses nor the focus: the window handles both
// and tells it what to show.
class HistoryView : public QListWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget *parent = nullptr);

    // Shows the history's lines, scrolled to its current line.
    void showLines(const story::CaptionHistory &history);
    // Lines in one screenful, less one kept for context: a page's scroll.
    int pageLines() const;
    // The caption's font at the zoom in force, and its colours as they are now.
    void setLook(const QFont &font, const QColor &background, const QColor &text);
};
