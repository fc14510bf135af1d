// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/mixer.h"

#include <string>

#include "sound/sdlaudio.h"

namespace sound {

Mixer::Mixer()
    : Mixer([] { return std::make_unique<SdlAudio>(); }, DeviceOutput::Timing{})
{
}

Mixer::Mixer(SystemFactory makeSystem, DeviceOutput::Timing timing)
    : m_makeSystem(std::move(makeSystem))
    , m_timing(timing)
{
}

Mixer::Mixer(std::shared_ptr<MixQueues> queues)
{
    adopt(std::move(queues));
    m_activated = true;
}

Mixer::~Mixer()
{
    m_output.reset();  // stops the output; the queues go when its thread is done with them
    // An output thread left waiting on a frozen server keeps the queues; with
    // nothing on them, it never reads the samples freed with the cache.
    if (m_queues)
        m_queues->stopAll();
}

void Mixer::adopt(std::shared_ptr<MixQueues> queues)
{
    m_queues = std::move(queues);
    m_queues->setChannels(m_channels);
    m_cache = std::make_unique<SampleCache>(*m_queues);
}

void Mixer::setActivated(bool on)
{
    if (on == m_activated)
        return;
    if (!on) {
        m_output.reset();
        m_activated = false;
        m_queues->stopAll();
        return;
    }
    if (m_makeSystem) {
        // Switched on again, the output keeps the first one's format: every
        // wave was converted for it.
        auto output = std::make_unique<DeviceOutput>(
            m_makeSystem(), m_queues ? std::optional(m_queues->spec()) : std::nullopt, m_timing);
        if (!m_queues)
            adopt(std::make_shared<MixQueues>(output->spec()));
        output->feed(m_queues);
        m_output = std::move(output);
    }
    m_activated = true;
}

SampleCache &Mixer::cacheFor(const char *what)
{
    if (!m_cache)
        throw MixerError(std::string(what) + ": the mixer has never been switched on");
    return *m_cache;
}

void Mixer::setChannels(std::uint8_t mask)
{
    m_channels = mask;
    if (!m_queues)
        return;
    m_queues->setChannels(mask);
    m_cache->reclaim();  // what the closed channels held may go now
}

WaveHandle Mixer::openWave(const std::filesystem::path &file)
{
    SampleCache &cache = cacheFor("open");
    cache.reclaim();
    return cache.open(file);
}

WaveHandle Mixer::openWave(std::span<const std::uint8_t> bytes, std::string_view name)
{
    SampleCache &cache = cacheFor("open");
    cache.reclaim();
    return cache.open(bytes, name);
}

void Mixer::play(int channel, WaveHandle wave, int loops)
{
    if (!m_activated)
        throw MixerError("play: the mixer is not switched on");
    // The handle is checked once, on the click's path, and what is refused
    // queues nothing. No freeing here either: that waits for the next open,
    // release or change of channels.
    m_queues->push(channel, m_cache->wave(wave, "play"), wave, loops, m_timing.clock());
    if (m_output)
        m_output->wake();
}

void Mixer::freeWaveAndStopItsSounds(WaveHandle wave)
{
    SampleCache &cache = cacheFor("release");
    cache.release(wave, "release");  // refuses an unknown handle before anything is taken off
    m_queues->dropQueuedBy(wave);
    cache.reclaim();
}

void Mixer::freeWaveLettingItsSoundsPlay(WaveHandle wave)
{
    SampleCache &cache = cacheFor("drop");
    cache.release(wave, "drop");
    cache.reclaim();
}

}  // namespace sound
