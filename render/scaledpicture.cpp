// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/scaledpicture.h"

#include <cmath>
#include <cstring>

namespace render {

namespace {

// A factor within this of a whole number is that number: device pixel ratios
// arrive as products of floating-point values (1.5 x 2 = 3.0000000000000004).
constexpr qreal kWholeTolerance = 1e-6;

}  // namespace

QImage enlargedByBlocks(const QImage &picture, int zoom)
{
    const QImage source
        = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (zoom <= 1 || source.isNull())
        return source;
    QImage out(source.width() * zoom, source.height() * zoom, source.format());
    const std::size_t rowBytes = std::size_t(out.width()) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *first = reinterpret_cast<QRgb *>(out.scanLine(y * zoom));
        for (int x = 0; x < source.width(); ++x)
            std::fill_n(first + std::ptrdiff_t(x) * zoom, zoom, in[x]);
        // The block's other rows are copies of its first.
        for (int k = 1; k < zoom; ++k)
            std::memcpy(out.scanLine(y * zoom + k), first, rowBytes);
    }
    return out;
}

QImage scaledPicture(const QImage &picture, qreal factor)
{
    if (picture.isNull() || !(factor > 1.0 + kWholeTolerance))
        return picture;
    const qreal whole = std::round(factor);
    if (std::abs(factor - whole) <= kWholeTolerance)
        return enlargedByBlocks(picture, int(whole));
    const QSize target(int(std::lround(picture.width() * factor)), int(std::lround(picture.height() * factor)));
    return enlargedByBlocks(picture, int(std::ceil(factor)))
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace render
