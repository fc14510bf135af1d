// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/historyview.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "app/backdrop.h"
#include "render/captionpainter.h"
#include "story/captionhistory.h"

namespace {

// The scroll bar's width at 1x: slim, and still a handle a reader can see.
constexpr int kScrollBarWidth = 3;

// Draws each entry as the strip draws its caption, through the same painter:
// broken in the design font at 1x at the strip's own width, drawn at the zoom.
class StripLineDelegate : public QStyledItemDelegate {
public:
    explicit StripLineDelegate(const HistoryView &view)
        : QStyledItemDelegate(const_cast<HistoryView *>(&view))
    {
    }

    void setLook(const QFont &font, int breakWidth, int zoom)
    {
        m_font = font;
        m_breakWidth = breakWidth;
        m_zoom = zoom;
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        const auto lines = std::max<qsizetype>(1, render::breakCaption(text, m_font, m_breakWidth).size());
        // The gap under each entry keeps a wrapped line apart from the next
        // caption.
        // No width of its own: each entry takes the viewport's, whatever the
        // scroll bar leaves of it.
        return QSize(1, (int(lines) * QFontMetrics(m_font).height() + HistoryView::kEntryGap) * m_zoom);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        // The strip is a little wider than the room inside the margins.
        render::CaptionPainter(*painter, m_font, m_zoom)
            .drawCaption(option.rect.topLeft(), render::breakCaption(index.data().toString(), m_font, m_breakWidth),
                         option.rect.width());
        painter->restore();
    }

private:
    QFont m_font;
    int m_breakWidth = 1;
    int m_zoom = 1;
};

}  // namespace

HistoryView::HistoryView(QWidget *parent)
    : QListWidget(parent)
{
    setAccessibleName(QStringLiteral("字幕の履歴"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A long line takes two rows: items are measured one by one.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new StripLineDelegate(*this));
    // The backdrop is filled once, over margins and lines alike: a second
    // translucent fill under the lines would show as a darker panel.
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(false);
}

void HistoryView::showLines(const story::CaptionHistory &history)
{
    const auto &lines = history.lines();
    const std::size_t listed = history.listed();
    // The history only grows: only the new lines are added.
    for (auto i = static_cast<std::size_t>(count()); i < listed; ++i)
        addItem(QString::fromStdString(lines[i]));
    if (listed == 0)
        return;
    const int row = static_cast<int>(history.current());
    setCurrentItem(item(row), QItemSelectionModel::NoUpdate);
    showWholeLinesTo(row);
}

// The lines from `row` upwards that fit whole: the viewport is made exactly
// as high as they are, its top lowered by what is left, and scrolled so that
// `row` ends at its bottom. A line that would be cut in half is not shown.
void HistoryView::showWholeLinesTo(int row)
{
    const int margin = kMargin * m_zoom;
    const int available = height() - 2 * margin;
    const auto heightOf = [this](int i) { return std::max(1, sizeHintForIndex(model()->index(i, 0)).height()); };
    int used = heightOf(row);
    for (int above = row - 1; above >= 0; --above) {
        const int more = heightOf(above);
        if (used + more > available)
            break;
        used += more;
    }
    // A single entry taller than the view is shown from its top.
    used = std::min(used, available);
    // The scroll bar takes its own room at the right, beside the margin.
    setViewportMargins(margin, margin + available - used, margin, margin);
    doItemsLayout();
    const QRect current = visualRect(model()->index(row, 0));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + current.bottom() + 1 - used);
}

int HistoryView::pageLines() const
{
    const int line = std::max(1, QFontMetrics(m_font).height() * std::max(1, m_zoom));
    return std::max(1, (height() - 2 * kMargin * std::max(1, m_zoom)) / line - 1);
}

void HistoryView::setLook(const QFont &font, int breakWidth, int zoom, const QColor &background, const QColor &text)
{
    if (font == m_font && breakWidth == m_breakWidth && zoom == m_zoom && background == m_background && text == m_text)
        return;
    m_font = font;
    m_breakWidth = breakWidth;
    m_zoom = zoom;
    m_background = background;
    m_text = text;
    static_cast<StripLineDelegate *>(itemDelegate())->setLook(font, breakWidth, zoom);
    QFont zoomed = font;
    zoomed.setPixelSize(font.pixelSize() * zoom);
    setFont(zoomed);
    QPalette look = palette();
    look.setColor(QPalette::Window, backdropOf(background));
    look.setColor(QPalette::Base, Qt::transparent);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        look.setColor(role, text);
    setPalette(look);
    // The caption's grey reads on white and on black alike: the handle is
    // drawn in it, on a faint track of the same grey.
    const QColor track = text;
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: %1px; background: %2; border: none; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %3; min-height: %4px; border-radius: %5px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(kScrollBarWidth * zoom)
            .arg(QStringLiteral("rgba(%1, %2, %3, 48)").arg(track.red()).arg(track.green()).arg(track.blue()))
            .arg(text.name(QColor::HexRgb))
            .arg(12 * zoom)
            .arg(kScrollBarWidth * zoom / 2));
    // Items keep their size hints from the old font until laid out again.
    doItemsLayout();
}
