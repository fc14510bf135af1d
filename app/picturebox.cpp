// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/picturebox.h"

#include <QPainter>

#include "render/scaledpicture.h"

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

void PictureBox::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // The picture is made at the device's own pixel size and copied one to
    // one: neither the zoom nor a scaled desktop is left to the painter,
    // which would stretch it with nearest-neighbour to uneven pixels.
    const qreal ratio = devicePixelRatioF();
    QImage shown = render::scaledPicture(m_picture, m_zoom * ratio);
    shown.setDevicePixelRatio(ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), shown);
}
