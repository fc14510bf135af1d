// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "historyview.h"

#include <QFontMetrics>

#include <algorithm>

#include "captionhistory.h"

HistoryView::HistoryView(QWidget *parent)
    : QListWidget(parent)
{
    setAccessibleName(QStringLiteral("字幕の履歴"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long line takes two rows: items are measured one by one.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoFillBackground(true);
}

void HistoryView::showLines(const story::CaptionHistory &history)
{
    const auto &lines = history.lines();
    // The history only grows: only the new lines are added.
    for (auto i = static_cast<std::size_t>(count()); i < lines.size(); ++i)
        addItem(QString::fromStdString(lines[i]));
    if (lines.empty())
        return;
    QListWidgetItem *current = item(static_cast<int>(history.current()));
    setCurrentItem(current, QItemSelectionModel::NoUpdate);
    scrollToItem(current, QAbstractItemView::PositionAtBottom);
}

int HistoryView::pageLines() const
{
    const int line = std::max(1, QFontMetrics(font()).height());
    return std::max(1, viewport()->height() / line - 1);
}

void HistoryView::setLook(const QFont &font, const QColor &background, const QColor &text)
{
    setFont(font);
    QPalette look = palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        look.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        look.setColor(role, text);
    setPalette(look);
    // Items keep their size hints from the old font until laid out again.
    doItemsLayout();
}
