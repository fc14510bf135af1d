// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "story/storyplayer.h"

namespace story {

bool StoryPlayer::click()
{
    if (m_animation.breakRunning() || m_step >= kStepCount)
        return false;
    ++m_step;
    // The click sound comes before the step's own sounds, so a caption's blip
    // always starts together with its click.
    m_view.playEffect(kClickSlot, kClickSound);
    for (const Action &action : script()[static_cast<std::size_t>(m_step)])
        run(action);
    return true;
}

void StoryPlayer::showLine(std::string_view text)
{
    m_view.playEffect(1, "moji.wav");
    m_view.setCaption(text);
}

void StoryPlayer::run(const Action &action)
{
    switch (action.op) {
    case Op::ShowPicture:
        m_view.showPicture(action.text);
        break;
    case Op::ShowLine:
        showLine(action.text);
        break;
    case Op::PlayEffect:
        m_view.playEffect(action.slot, action.text);
        break;
    case Op::SetCaption:
        m_view.setCaption(action.text);
        break;
    case Op::SetColours:
        m_view.setColours(action.colour);
        break;
    case Op::StartBreak:
        m_animation.startBreak();
        break;
    }
}

}  // namespace story
