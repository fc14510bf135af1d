// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "mixcore.h"

namespace sound {

// The system's audio output through SDL2 (its audio alone: no window, no event
// queue), fed by a MixCore from SDL's audio thread.
//
// It rests when silent: once every channel has been quiet for kRestDelay the
// device is closed, so that neither SDL's thread nor the sound server does any
// work for a program that plays nothing. The next sound opens it again, with
// the format it had at start-up, so that every converted wave stays valid. A
// device that went away (a restarted sound server, an unplugged card) is
// noticed the same way: it is closed, and the next sound opens a new one.
class DeviceOutput {
public:
    // The tail of the last sound has long left SDL's 512-frame block and the
    // server's buffer (tens of milliseconds) before the stream is closed, and a
    // reader clicking at a steady pace keeps one stream; an output left open
    // costs the sound server a few percent of a core, so it goes soon after.
    static constexpr std::chrono::milliseconds kRestDelay{500};

    // Starts SDL's audio and opens the output, in the device's own format or
    // in `format` when given; throws EWaveMixError with the device's message
    // when there is none or it refuses. Nothing is heard until `Feed`.
    explicit DeviceOutput(const std::optional<MixSpec> &format = std::nullopt);
    ~DeviceOutput();  // closes the output; the core is no longer read after it
    DeviceOutput(const DeviceOutput &) = delete;
    DeviceOutput &operator=(const DeviceOutput &) = delete;

    const MixSpec &Spec() const { return m_spec; }
    // Plays from `core` (which outlives this output) from now on.
    void Feed(MixCore &core);
    // Makes sure the output runs (opening it again after a rest or a loss),
    // then calls `queue` while the output cannot rest. Throws EWaveMixError,
    // without calling `queue`, when no output can be opened.
    void Wake(const std::function<void()> &queue);

private:
    static void callback(void *self, std::uint8_t *stream, int len);
    void openLocked();
    void closeLocked() noexcept;
    void keepLoop();

    MixSpec m_spec;
    std::string m_driver;  // SDL's driver, the same one after a restart
    MixCore *m_core = nullptr;

    std::mutex m_mutex;  // guards the device against the keeper thread
    std::condition_variable m_changed;
    std::uint32_t m_device = 0;  // SDL_AudioDeviceID while open
    bool m_quit = false;
    std::thread m_keeper;  // closes a silent or lost device
};

}  // namespace sound
