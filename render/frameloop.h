// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "story/breakanimation.h"
#include "render/framepacer.h"

namespace render {

// What one timer tick asks of its owner.
struct Tick {
    // The scene's pixels changed: the picture on screen needs repainting.
    bool repaint = false;
    // The picture to load into the background for the next frame; empty for none.
    std::string_view load;
    // Nothing is left to draw: further ticks would only draw the same picture
    // again, so the timer may rest until a new picture or the animation
    // wakes it.
    bool settled = false;
};

// The story's frame loop: at each tick of a timer it decides whether a frame
// is due, draws the background into the scene, runs the brick animation and
// says when the scene has settled. Its owner (the story session) holds the
// two pictures and is ticked by a timer of whoever shows the scene (the
// window); everything else about frames lives here.
class FrameLoop : public story::BreakAnimation {
public:
    // breakPictures: the brick animation, by the value its counter reaches
    // at a frame, the picture to load for the next frame (empty for none);
    // the value after the last ends the animation. The list must outlive the
    // loop. wake is called when the animation starts: the timer may be at
    // rest. (A background loaded by the owner wakes its timer on its own side.)
    FrameLoop(std::span<const std::string_view> breakPictures, std::function<void()> wake,
              ClockSource clock = &FrameClock::now)
        : m_breakPictures(breakPictures)
        , m_wake(std::move(wake))
        , m_pacer(std::move(clock))
    {
    }

    // One tick of the timer, with the visible scene bitmap and the background
    // picture its owner holds.
    Tick tick(QImage &scene, const QImage &background);

    // story::BreakAnimation
    void startBreak() override;
    bool breakRunning() const override { return m_breakFrame >= 1; }

private:
    Tick renderFrame(QImage &scene, const QImage &background);
    std::string_view advanceBreak();
    bool settled(const QImage &background) const;

    std::span<const std::string_view> m_breakPictures;
    std::function<void()> m_wake;
    FramePacer m_pacer;
    // The brick animation counter: 1 when the story starts it, then one more
    // at each frame; 0 when idle.
    std::int32_t m_breakFrame = 0;
    // Cache key of the background last drawn into the scene; none before the
    // first frame, which always draws.
    std::optional<qint64> m_lastDrawn;
};

}  // namespace render
