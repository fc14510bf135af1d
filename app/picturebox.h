// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

// A picture control: shows its picture at the picture's own size from the
// top-left corner, neither stretched nor centred, times the window's zoom.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(QImage picture);

    int zoom() const { return m_zoom; }
    // Each picture pixel becomes zoom x zoom pixels of the window.
    void setZoom(int zoom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    int m_zoom = 1;
};
