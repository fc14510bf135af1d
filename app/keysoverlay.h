// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QWidget>

// The list of keys (F1), laid over the whole window: the keys and what they
// do, one row an action, in the caption's font and colours over the dimmed
// scene. Escape, any other key or any press of the mouse takes it away and
// does nothing else: while it is up it holds the focus and takes every key
// before the window's own keys can act on it.
class KeysOverlay : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString keys;
        QString text;
    };

    explicit KeysOverlay(QWidget *parent = nullptr);

    // The rows, the caption's font at 1x, its colours as they are now, the
    // zoom in force and where the scene lies in the window (full screen
    // centres it).
    void setContents(QList<Row> rows, const QFont &font, const QColor &background, const QColor &text, int zoom,
                     const QRect &scene);
    // Covers the window and takes the focus.
    void popUp();

    static const QString kTitle;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void dismiss();

    QList<Row> m_rows;
    QFont m_font;
    QColor m_background;
    QColor m_text;
    int m_zoom = 1;
    QRect m_scene;
};
