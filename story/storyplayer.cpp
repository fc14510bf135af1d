// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "storyplayer.h"

namespace story {

bool StoryPlayer::click_lMouseDown()
{
    if (m_animation.breakRunning() || StoryStep >= kStepCount)
        return false;
    ++StoryStep;
    // The click sound comes before the step's own sounds, so a caption's blip
    // always starts together with its click.
    m_view.PlayEffect(kClickSlot, kClickSound);
    for (const Action &action : script()[StoryStep])
        run(action);
    return true;
}

void StoryPlayer::ShowLine(std::string_view text)
{
    m_view.PlayEffect(1, "moji.wav");
    m_view.setCaption(text);
}

void StoryPlayer::run(const Action &action)
{
    switch (action.op) {
    case Op::ShowPicture: m_view.ShowPicture(action.text); break;
    case Op::ShowLine: ShowLine(action.text); break;
    case Op::PlayEffect: m_view.PlayEffect(action.slot, action.text); break;
    case Op::SetCaption: m_view.setCaption(action.text); break;
    case Op::SetColours: m_view.setColours(action.colour); break;
    case Op::StartBreak: m_animation.startBreak(); break;
    }
}

} // namespace story
