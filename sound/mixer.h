// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "sound/audiosystem.h"
#include "sound/deviceoutput.h"
#include "sound/mixqueues.h"
#include "sound/samplecache.h"
#include "sound/wavemixer.h"

namespace sound {

// The program's wave mixer: the open waves (SampleCache), the channel queues
// mixed on the audio thread (MixQueues), and the output that plays them
// (DeviceOutput), so sound goes on while its caller's thread is busy. Every
// member belongs to one thread at a time: the start-up thread that switches
// it on, then the main thread, where the story session plays through it and
// never waits for the sound server: the output runs on a thread of its own.
//
// The output rests while nothing sounds and wakes for the next sound; a sound
// that finds no output at all (the sound server gone) is dropped.
class Mixer final : public WaveMixer {
public:
    using SystemFactory = std::function<std::unique_ptr<AudioSystem>()>;

    // The system's audio through SDL2.
    Mixer();
    // The output on systems that `makeSystem` gives, with its own timing.
    Mixer(SystemFactory makeSystem, DeviceOutput::Timing timing);
    // A mixer without a device, switched on from the start: it plays into
    // `queues`, which whoever holds them renders (a test, sample-exact).
    explicit Mixer(std::shared_ptr<MixQueues> queues);
    ~Mixer() override;  // closes every channel and the output
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    // Switching on opens the system's audio output; it throws MixerError with
    // the device's message when there is none, it refuses, or it does not
    // answer in time. Switching off closes it and drops every queued sound;
    // the waves stay.
    bool isActivated() const { return m_activated; }
    void setActivated(bool on);

    // WaveMixer. Waves can be opened once the mixer has been switched on (they
    // are converted to its output's format); a play is refused while it is
    // off. A play queues the sound and returns: the output opens for it if it
    // rests, and drops it if none can be opened in time.
    std::uint8_t channels() const override { return m_channels; }
    void setChannels(std::uint8_t mask) override;
    WaveHandle openWave(const std::filesystem::path &file) override;
    void play(int channel, WaveHandle wave, int loops = 0) override;
    void freeWaveAndStopItsSounds(WaveHandle wave) override;
    void freeWaveLettingItsSoundsPlay(WaveHandle wave) override;

    // The same as openWave, from bytes already in memory (never shared with
    // another handle); `name` is used in the error messages.
    WaveHandle openWave(std::span<const std::uint8_t> bytes, std::string_view name);

    // The queues (sounds queued, frames mixed) and the waves (memory held),
    // to look at; null until the mixer is first switched on.
    const MixQueues *queues() const { return m_queues.get(); }
    const SampleCache *cache() const { return m_cache.get(); }

private:
    void adopt(std::shared_ptr<MixQueues> queues);
    SampleCache &cacheFor(const char *what);

    SystemFactory m_makeSystem;  // none without a device
    DeviceOutput::Timing m_timing;
    // Made at the first switch-on, in the output's format; shared with the
    // output's thread, which may read them for as long as it runs.
    std::shared_ptr<MixQueues> m_queues;
    std::unique_ptr<SampleCache> m_cache;  // refers to *m_queues
    std::unique_ptr<DeviceOutput> m_output;
    std::uint8_t m_channels = 0;
    bool m_activated = false;
};

}  // namespace sound
