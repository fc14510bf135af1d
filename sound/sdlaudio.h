// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sound/audiosystem.h"

namespace sound {

// How the program's sound shows in the desktop's volume control.
struct StreamIdentity {
    std::string application;  // the name the reader sees: the program's title
    std::string stream;  // what the stream is
    std::string role;  // the server's media role, for its routing and policy
    std::string iconName;  // the program's icon in the desktop's icon theme
    std::string applicationId;  // stable across starts: the server keys what it remembers by it
};

// The system's audio through SDL2: its audio alone (no window, no event
// queue), on the best driver there is.
class SdlAudio final : public AudioSystem {
public:
    // Tells the sound server who plays; before the first SdlAudio starts and
    // before any other thread runs, as it sets environment variables that the
    // server's client libraries read.
    static void announce(const StreamIdentity &identity);

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio &) = delete;
    SdlAudio &operator=(const SdlAudio &) = delete;

    MixSpec start(const std::optional<MixSpec> &format) override;
    void reopen(bool afterLoss) override;
    void resume(MixQueues &queues) override;
    bool lost() override;
    void close() noexcept override;
    void stop() noexcept override;

private:
    static void callback(void *self, std::uint8_t *stream, int len);
    void startDriver();
    void restartDriver();

    std::string m_driver;  // the same one after a restart
    MixSpec m_spec;
    std::uint32_t m_device = 0;  // SDL_AudioDeviceID while open
    std::atomic<MixQueues *> m_queues{nullptr};  // read by SDL's audio thread
    bool m_started = false;
};

}  // namespace sound
