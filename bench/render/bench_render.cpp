// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// One frame of the story: the frame loop's tick that draws the background
// picture into the visible scene and advances the brick animation. Target:
// well under 0.2 ms a frame.

#include <benchmark/benchmark.h>

#include <QImage>

#include "render/frameloop.h"
#include "story/storyscript.h"

namespace {

QImage picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256));
    return image;
}

// The window holds its background already in the scene's 24-bit format (it is
// converted once, when the picture is loaded), so a frame is a plain copy. The
// second case shows what a frame would cost if the loaded format were kept.
void RenderFrame(benchmark::State &state, QImage::Format backgroundFormat)
{
    QImage scene = picture(300, 200, QImage::Format_RGB888);
    const QImage background = picture(300, 200, backgroundFormat);
    // A clock a whole second on at every reading: every tick runs a frame.
    render::FrameClock::time_point now{};
    render::FrameLoop loop(
        story::kBreakPictures, [] {}, [&now] { return now += std::chrono::seconds(1); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(loop.tick(scene, background));
        benchmark::DoNotOptimize(scene.constBits());
    }
}
BENCHMARK_CAPTURE(RenderFrame, as_held, QImage::Format_RGB888)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderFrame, unconverted_rgb32, QImage::Format_RGB32)->Unit(benchmark::kMicrosecond);

}  // namespace
