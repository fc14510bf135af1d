// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/frameloop.h"

#include "render/scene.h"

namespace render {

Tick FrameLoop::tick(QImage &scene, const QImage &background)
{
    Tick result;
    if (m_pacer.frameDue())
        result = renderFrame(scene, background);
    // A picture asked for here is only loaded after the tick, but one is asked
    // for only while the animation runs, and a running animation never settles.
    result.settled = settled(background);
    return result;
}

void FrameLoop::startBreak()
{
    m_breakFrame = 1;
    m_wake();
}

Tick FrameLoop::renderFrame(QImage &scene, const QImage &background)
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
    if (m_breakFrame < 1)
        return {};
    ++m_breakFrame;
    if (m_breakFrame >= static_cast<std::int32_t>(m_breakPictures.size())) {
        m_breakFrame = 0;
        return {};
    }
    return m_breakPictures[static_cast<std::size_t>(m_breakFrame)];
}

bool FrameLoop::settled(const QImage &background) const
{
    return m_breakFrame == 0 && m_lastDrawn == background.cacheKey();
}

}  // namespace render
