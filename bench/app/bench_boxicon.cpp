// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// What a box's icon costs as the box opens, on the window's thread: the
// program's own sign drawn for the screen's pixels, against what the boxes
// showed before (the style's 32-pixel image, enlarged to the screen's pixels)
// and against a floor, an image of the same pixels merely filled.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QStyle>

#include "app/boxicon.h"

namespace {

constexpr int kShown = 32;  // the size the boxes show their icon at 1x

QMessageBox &box()
{
    static QMessageBox shared;
    return shared;
}

qreal ratioOf(const benchmark::State &state) { return state.range(0) / 100.0; }

int devicePixels(const benchmark::State &state) { return qRound(kShown * ratioOf(state)); }

void BM_FloorFilledImage(benchmark::State &state)
{
    const int side = devicePixels(state);
    for (auto _ : state) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_StyleIconEnlarged(benchmark::State &state)
{
    const int side = devicePixels(state);
    const QIcon icon = box().style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &box());
    for (auto _ : state) {
        QPixmap image = icon.pixmap(QSize(kShown, kShown), 1.0);
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(image.cacheKey());
    }
}

void BM_OwnSignDrawn(benchmark::State &state)
{
    const qreal ratio = ratioOf(state);
    for (auto _ : state) {
        const QPixmap image = boxicon::pixmap(QMessageBox::Question, box(), ratio);
        benchmark::DoNotOptimize(image.cacheKey());
    }
}

// Device pixel ratios in hundredths: a plain screen, and scaled by 1.5 and 2.
void ratios(benchmark::internal::Benchmark *b) { b->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond); }
BENCHMARK(BM_FloorFilledImage)->Apply(ratios);
BENCHMARK(BM_StyleIconEnlarged)->Apply(ratios);
BENCHMARK(BM_OwnSignDrawn)->Apply(ratios);

}  // namespace

int main(int argc, char **argv)
{
    // Drawn off screen: no display is needed, and none is measured.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
