// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sound/effectslots.h"
#include "sound/outputstates.h"
#include "sound/soundclock.h"
#include "sound/wavemixer.h"

namespace sound {

// The story's effects from the session's first moment on, whether its sound
// output is open yet or not. The output opens beside the window's first
// frame, away from the window's thread, and is handed over once it is open;
// the reader may click before that. Each of the three states keeps its own
// data:
//   Opening  the effects asked for wait here, each with the time it was asked;
//   Open     the mixer and its six slots (EffectSlots) play them at once;
//   Failed   there is no output: nothing is heard, nothing waits.
// Like the slots, it never reports a sound's failure.
class EffectOutput {
public:
    enum class State { Opening, Open, Failed };

    // Opening. A sound that waited longer than `late` for the output is left
    // out once it opens, as the output itself leaves out a sound it could not
    // start in time: heard later, it no longer belongs to its click.
    explicit EffectOutput(std::filesystem::path datDir, SoundClockSource clock = [] { return SoundClock::now(); },
                          std::chrono::milliseconds late = OutputTiming{}.late);
    // Open at once, on a mixer already switched on.
    EffectOutput(std::unique_ptr<WaveMixer> mixer, std::filesystem::path datDir);
    EffectOutput(const EffectOutput &) = delete;
    EffectOutput &operator=(const EffectOutput &) = delete;
    ~EffectOutput();  // releases the slots, as release() does

    State state() const;

    // Opening → Open: the mixer (switched on) takes the slots' channels, the
    // slots are filled if the fill was asked for, and then the sounds that
    // waited are played in the order they were asked (those not too late).
    // Ignored in any other state.
    void open(std::unique_ptr<WaveMixer> mixer);
    // Opening → Failed: what waited is dropped. Ignored in any other state.
    void fail();

    // EffectSlots' start-up fill: now when open, at the opening otherwise.
    void fill(std::string_view name) noexcept;
    // EffectSlots' play: now when open; waiting for the output while it opens;
    // dropped without one.
    void play(int slot, std::string_view name) noexcept;
    // EffectSlots' release, when open.
    void release() noexcept;

    // The mixer and its slots, to look at; null unless open.
    const WaveMixer *mixer() const;
    const EffectSlots *effectSlots() const;

private:
    struct Waiting {
        int slot;
        std::string name;
        SoundClock::time_point asked;
    };
    struct Opening {
        std::optional<std::string> fill;
        std::vector<Waiting> sounds;
    };
    struct Open {
        explicit Open(std::unique_ptr<WaveMixer> opened, const std::filesystem::path &datDir);
        std::unique_ptr<WaveMixer> mixer;
        EffectSlots effects;  // refers to *mixer
    };
    struct Failed {};

    // Leaves out what has waited too long; says so once.
    void dropLate(Opening &opening, SoundClock::time_point now);

    std::filesystem::path m_datDir;
    SoundClockSource m_clock;
    std::chrono::milliseconds m_late;
    std::variant<Opening, std::unique_ptr<Open>, Failed> m_state;
    bool m_toldOfLeftOut = false;
};

}  // namespace sound
