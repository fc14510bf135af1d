// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/keysoverlay.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "app/backdrop.h"
#include "render/captionpainter.h"

namespace {

// At 1x, in the window's design pixels: the caption is 15 pixels high, and
// a little smaller lets every key (thirteen and a title) stand in the 235
// pixels of the window without a scroll bar.
constexpr int kFontPixelHeight = 12;
constexpr int kMargin = 6;
constexpr int kColumnGap = 10;

bool isModifierAlone(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

const QString KeysOverlay::kTitle = QStringLiteral("キー操作（どれかのキーかクリックで閉じます）");

KeysOverlay::KeysOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("キー操作"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void KeysOverlay::setContents(QList<Row> rows, const QFont &font, const QColor &background, const QColor &text,
                              int zoom, const QRect &scene)
{
    m_rows = std::move(rows);
    m_font = font;
    m_font.setPixelSize(kFontPixelHeight);
    m_background = background;
    m_text = text;
    m_zoom = std::max(1, zoom);
    m_scene = scene;
    QStringList described;
    for (const Row &row : std::as_const(m_rows))
        described << row.keys + QStringLiteral("：") + row.text;
    setAccessibleDescription(described.join(QLatin1Char('\n')));
    update();
}

void KeysOverlay::popUp()
{
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void KeysOverlay::dismiss()
{
    clearFocus();
    hide();
}

bool KeysOverlay::event(QEvent *event)
{
    // Accepting the shortcut check gives the key to this list rather than to
    // the window's keys: Escape must not also leave full screen, nor Space
    // move the story on.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeysOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    // Ctrl on its way to Ctrl+Plus is not yet a press of its own.
    if (!isModifierAlone(event->key()))
        dismiss();
}

void KeysOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    dismiss();
}

void KeysOverlay::wheelEvent(QWheelEvent *event)
{
    // Turned under the list, the wheel would open the history unseen.
    event->accept();
}

void KeysOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backdropOf(m_background));
    painter.setPen(m_text);
    // In the caption's font, drawn at the zoom as the caption is. Its bold is
    // the font renderer's: the list's letters are smaller than the caption's,
    // and drawn twice a whole pixel apart at 1x their strokes would come out
    // blurred, hardly a pixel of them in the solid grey.
    const render::CaptionPainter caption(painter, m_font, m_zoom, render::CaptionPainter::MissingBold::Emboldened);

    // Laid out at 1x, drawn at the zoom: the same place for every row at
    // every zoom, and the letters drawn at their own size.
    const QFontMetrics metrics(m_font);
    int keysWidth = 0;
    for (const Row &row : std::as_const(m_rows))
        keysWidth = std::max(keysWidth, metrics.horizontalAdvance(row.keys));
    const int lineHeight = metrics.height();
    const int textX = kMargin + keysWidth + kColumnGap;
    const auto at = [&](int x, int y) { return QPointF(m_scene.topLeft() + QPoint(x, y) * m_zoom); };
    int y = kMargin + metrics.ascent();
    caption.drawLine(at(kMargin, y), kTitle);
    y += lineHeight + lineHeight / 3;
    for (const Row &row : std::as_const(m_rows)) {
        caption.drawLine(at(kMargin, y), row.keys);
        caption.drawLine(at(textX, y), row.text);
        y += lineHeight;
    }
}
