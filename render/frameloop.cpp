// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "frameloop.h"

#include <array>

#include "scene.h"

namespace render {

namespace {

// The brick animation, by the value BreakFrame reaches at a frame: the picture
// to load for the next frame. The value after the last one ends the animation.
constexpr std::array<std::string_view, 9> kBreakPictures = {
    "", "", "03.bmp", "04.bmp", "05.bmp", "06.bmp", "07.bmp", "08.bmp", "09.bmp"};
constexpr std::int32_t kBreakEnd = static_cast<std::int32_t>(kBreakPictures.size());

} // namespace

Tick FrameLoop::tick(QImage &scene, const QImage &background)
{
    Tick result;
    if (m_pacer.frameDue())
        result = RenderFrame(scene, background);
    // A picture asked for here is only loaded after the tick, but one is asked
    // for only while the animation runs, and a running animation never settles.
    result.settled = settled(background);
    return result;
}

void FrameLoop::startBreak()
{
    BreakFrame = 1;
    m_wake();
}

Tick FrameLoop::RenderFrame(QImage &scene, const QImage &background)
{
    Tick result;
    // Drawing the same picture again changes no pixel: only a new picture (or
    // the first frame) needs the screen to be repainted.
    const qint64 drawn = background.cacheKey();
    result.repaint = m_lastDrawn != drawn;
    composite(scene, background);
    m_lastDrawn = drawn;
    result.load = advanceBreak();
    return result;
}

std::string_view FrameLoop::advanceBreak()
{
    if (BreakFrame < 1)
        return {};
    ++BreakFrame;
    if (BreakFrame >= kBreakEnd) {
        BreakFrame = 0;
        return {};
    }
    return kBreakPictures[static_cast<std::size_t>(BreakFrame)];
}

bool FrameLoop::settled(const QImage &background) const
{
    return BreakFrame == 0 && m_lastDrawn == background.cacheKey();
}

} // namespace render
