// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "boxicon.h"

#include <algorithm>
#include <iterator>

#include <QIcon>
#include <QSizeF>
#include <QStyle>

namespace boxicon {

namespace {

struct Kind {
    QMessageBox::Icon kind;
    QStyle::StandardPixmap standard;
};
constexpr Kind kKinds[] = {
    {QMessageBox::Information, QStyle::SP_MessageBoxInformation},
    {QMessageBox::Warning, QStyle::SP_MessageBoxWarning},
    {QMessageBox::Critical, QStyle::SP_MessageBoxCritical},
    {QMessageBox::Question, QStyle::SP_MessageBoxQuestion},
};

}  // namespace

QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box)
{
    const auto found
        = std::find_if(std::begin(kKinds), std::end(kKinds), [kind](const Kind &k) { return k.kind == kind; });
    if (found == std::end(kKinds))
        return {};
    QStyle *style = box.style();
    const QIcon icon = style->standardIcon(found->standard, nullptr, &box);
    if (icon.isNull())
        return {};
    // The size the box shows: the style's, or the icon's own where it is
    // smaller (Fusion's are 32 pixels; an icon theme's are any size), as the
    // box itself shows it.
    const int metric = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QSize shown = icon.actualSize(QSize(metric, metric));
    // A box not yet shown takes the ratio of the screen it will open on.
    const qreal ratio = box.devicePixelRatioF();
    const QSize device = (QSizeF(shown) * ratio).toSize();
    // The icon's best image for the screen's pixels, taken as it is (ratio
    // 1); one that is smaller only is enlarged smoothly, as no sharper one
    // exists.
    QPixmap image = icon.pixmap(device, 1.0);
    if (image.size() != device)
        image = image.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

void set(QMessageBox &box, QMessageBox::Icon kind) { box.setIconPixmap(pixmap(kind, box)); }

}  // namespace boxicon
