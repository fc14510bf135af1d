// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/effectoutput.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sound {

// Effects asked for before there is a mixer are held in the waiting state, and opening replays
// them into the slots; once open, calls go straight through to the slots. Which alternative the
// variant holds decides what each call does, and only the waiting state can be left, so a second
// open or a late failure changes nothing. Lateness is judged both when a sound joins the queue and
// when the output opens.
EffectOutput::Open::Open(std::unique_ptr<WaveMixer> opened, const std::filesystem::path &datDir)
    : mixer(std::move(opened))
    , effects(*mixer, datDir)
{
    mixer->setChannels(EffectSlots::kChannelMask);
}

EffectOutput::EffectOutput(std::filesystem::path datDir, SoundClockSource clock, std::chrono::milliseconds late)
    : m_datDir(std::move(datDir))
    , m_clock(std::move(clock))
    , m_late(late)
    , m_state(Opening{})
{
}

EffectOutput::EffectOutput(std::unique_ptr<WaveMixer> mixer, std::filesystem::path datDir)
    : EffectOutput(std::move(datDir))
{
    // The delegated constructor has already set the waiting state, so this takes the ordinary path
    // with nothing queued; a null mixer would leave the object waiting.
    open(std::move(mixer));
}

EffectOutput::~EffectOutput() { release(); }

EffectOutput::State EffectOutput::state() const
{
    if (std::holds_alternative<Opening>(m_state))
        return State::Opening;
    if (std::holds_alternative<Failed>(m_state))
        return State::Failed;
    return State::Open;
}

void EffectOutput::open(std::unique_ptr<WaveMixer> mixer)
{
    auto *opening = std::get_if<Opening>(&m_state);
    if (!opening || !mixer)
        return;
    // Moved out first, because assigning the new state below destroys the waiting one along with
    // its queue.
    Opening waited = std::move(*opening);
    dropLate(waited, m_clock());
    // Made before it replaces the waiting state: its channels are set here.
    auto open = std::make_unique<Open>(std::move(mixer), m_datDir);
    // Stays valid after the move below: only the pointer moves into the variant, not the object it
    // points to.
    Open &now = *open;
    m_state = std::move(open);
    if (waited.fill)
        now.effects.fill(*waited.fill);
    for (const Waiting &sound : waited.sounds)
        now.effects.play(sound.slot, sound.name);
}

void EffectOutput::fail()
{
    if (std::holds_alternative<Opening>(m_state))
        m_state = Failed{};
}

void EffectOutput::fill(std::string_view name) noexcept
{
    // Only the last name asked for is kept while waiting.
    if (auto *opening = std::get_if<Opening>(&m_state))
        opening->fill = std::string(name);
    else if (auto *open = std::get_if<std::unique_ptr<Open>>(&m_state))
        (*open)->effects.fill(name);
}

void EffectOutput::play(int slot, std::string_view name) noexcept
{
    if (auto *open = std::get_if<std::unique_ptr<Open>>(&m_state)) {
        (*open)->effects.play(slot, name);
        return;
    }
    auto *opening = std::get_if<Opening>(&m_state);
    if (!opening)
        return;
    // This method is noexcept, so an exception from copying the name or growing the queue must end
    // here.
    try {
        // What has waited too long goes first: a server that takes seconds to
        // answer never gathers more than a moment's clicks here.
        const SoundClock::time_point now = m_clock();
        dropLate(*opening, now);
        opening->sounds.push_back({slot, std::string(name), now});
    } catch (...) {
        // Out of memory: the sound is not heard, as any sound's failure.
    }
}

void EffectOutput::release() noexcept
{
    if (auto *open = std::get_if<std::unique_ptr<Open>>(&m_state))
        (*open)->effects.release();
}

const WaveMixer *EffectOutput::mixer() const
{
    const auto *open = std::get_if<std::unique_ptr<Open>>(&m_state);
    return open ? (*open)->mixer.get() : nullptr;
}

const EffectSlots *EffectOutput::effectSlots() const
{
    const auto *open = std::get_if<std::unique_ptr<Open>>(&m_state);
    return open ? &(*open)->effects : nullptr;
}

void EffectOutput::dropLate(Opening &opening, SoundClock::time_point now)
{
    // A sound exactly at the limit is kept: with a limit of 200 ms, one asked at 1000 ms survives
    // at 1200 and goes at 1201.
    const auto late = [&](const Waiting &sound) { return now - sound.asked > m_late; };
    const auto dropped = std::erase_if(opening.sounds, late);
    if (dropped > 0 && !m_toldOfLeftOut) {
        std::fprintf(stderr, "mokemoke: %d sound(s) left out: the sound output could not start them within %lld ms\n",
                     static_cast<int>(dropped), static_cast<long long>(m_late.count()));
        m_toldOfLeftOut = true;
    }
}

}  // namespace sound
