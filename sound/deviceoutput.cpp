// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "deviceoutput.h"

#include <SDL.h>

namespace sound {
namespace {

// Seen by the user in the start-up error box, in the program's language; SDL's
// own reason follows.
const std::string kNoOutput = "音声出力を開始できません: ";
const std::string kCannotOpen = "音声出力を開けません: ";

// Frames per callback: a sound asked for on an idle channel reaches the device
// within one such block (about 11 ms at 48 kHz). Half of that woke the audio
// thread twice as often for no audible gain, and ran short on a busy machine.
constexpr Uint16 kBlockFrames = 512;

// How often the keeper looks at an open output: the rest comes at most this
// late, and a lost device is closed within it.
constexpr std::chrono::milliseconds kCheckEvery{100};

SDL_AudioSpec wanted(const MixSpec &spec, SDL_AudioCallback callback, void *userdata)
{
    SDL_AudioSpec want{};
    want.freq = spec.rate;
    want.format = spec.format == MixSpec::Format::F32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    want.channels = Uint8(spec.channels);
    want.samples = kBlockFrames;
    want.callback = callback;
    want.userdata = userdata;
    return want;
}

}  // namespace

DeviceOutput::DeviceOutput(const std::optional<MixSpec> &format)
{
    // SDL's audio alone, not SDL_InitSubSystem: that would also start SDL's
    // event queue (with signal handlers that would turn SIGTERM and SIGINT
    // into events nobody reads) and connect to the session's D-Bus, which
    // launches a bus daemon where none runs; the output needs neither.
    if (SDL_AudioInit(nullptr) != 0)
        throw EWaveMixError(kNoOutput + sdlError());
    m_driver = SDL_GetCurrentAudioDriver();
    if (format) {
        m_spec = *format;
        try {
            std::lock_guard lock(m_mutex);
            openLocked();
        } catch (...) {
            SDL_AudioQuit();
            throw;
        }
        return;
    }

    // The device's own rate and layout where SDL can tell them.
    SDL_AudioSpec preferred{};
    char *defaultName = nullptr;
    const bool known = SDL_GetDefaultAudioInfo(&defaultName, &preferred, 0) == 0;
    SDL_free(defaultName);
    MixSpec spec;
    spec.rate = known && preferred.freq >= 8000 && preferred.freq <= 192000 ? preferred.freq : 48000;
    spec.format = known && preferred.format == AUDIO_F32SYS ? MixSpec::Format::F32 : MixSpec::Format::S16;
    spec.channels = known && preferred.channels == 1 ? 1 : 2;

    SDL_AudioSpec want = wanted(spec, &DeviceOutput::callback, this);
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    const bool usable = dev != 0 && (have.format == AUDIO_S16SYS || have.format == AUDIO_F32SYS) &&
                        have.channels >= 1 && have.channels <= 2;
    if (dev != 0 && !usable) {
        // An exotic device format: let SDL convert from plain 16-bit stereo.
        SDL_CloseAudioDevice(dev);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (dev == 0) {
        const std::string msg = sdlError();
        SDL_AudioQuit();
        throw EWaveMixError(kCannotOpen + msg);
    }
    m_spec.rate = have.freq;
    m_spec.channels = have.channels;
    m_spec.format = have.format == AUDIO_F32SYS ? MixSpec::Format::F32 : MixSpec::Format::S16;
    m_device = dev;  // paused until Feed: no callback before there is a core
}

DeviceOutput::~DeviceOutput()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        closeLocked();
    }
    m_changed.notify_all();
    if (m_keeper.joinable())
        m_keeper.join();
    SDL_AudioQuit();
}

void DeviceOutput::Feed(MixCore &core)
{
    std::lock_guard lock(m_mutex);
    m_core = &core;
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
    if (!m_keeper.joinable())
        m_keeper = std::thread([this] { keepLoop(); });
}

void SDLCALL DeviceOutput::callback(void *self, std::uint8_t *stream, int len)
{
    // SDL's audio thread: only the core's render runs here, one short lock per
    // chunk, no allocation, no user code.
    static_cast<DeviceOutput *>(self)->m_core->RenderBytes(stream, std::size_t(len));
}

void DeviceOutput::Wake(const std::function<void()> &queue)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_device != 0 && SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_PLAYING) {
            // Lost while we were not looking: what it had queued goes with it.
            closeLocked();
            m_core->StopAll();
        }
        if (m_device == 0)
            openLocked();
        // Under the lock: the keeper cannot rest the output between its
        // opening and the sound that opened it.
        queue();
    }
    m_changed.notify_all();
}

void DeviceOutput::openLocked()
{
    SDL_AudioSpec want = wanted(m_spec, &DeviceOutput::callback, this);
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the device differs now, and every
    // wave converted for the first device stays right.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        // A sound server that restarted is gone for SDL's driver until the
        // driver is started again; the same driver as before.
        SDL_AudioQuit();
        if (SDL_AudioInit(m_driver.c_str()) != 0)
            throw EWaveMixError(kNoOutput + sdlError());
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (dev == 0)
            throw EWaveMixError(kCannotOpen + sdlError());
    }
    m_device = dev;
    if (m_core)  // before Feed, nothing to play from yet
        SDL_PauseAudioDevice(dev, 0);
}

void DeviceOutput::closeLocked() noexcept
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);  // returns once the callback has stopped
    m_device = 0;
}

void DeviceOutput::keepLoop()
{
    const std::uint64_t restFrames =
        std::uint64_t(m_spec.rate) * std::uint64_t(kRestDelay.count()) / 1000;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_device == 0) {
            // Resting: nothing to look after until a sound opens the output.
            m_changed.wait(lock, [&] { return m_quit || m_device != 0; });
            continue;
        }
        m_changed.wait_for(lock, kCheckEvery);
        if (m_quit || m_device == 0)
            continue;
        if (SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_PLAYING) {
            closeLocked();
            m_core->StopAll();  // dropped: nobody would hear them
        } else if (m_core->FramesSilent() >= restFrames) {
            closeLocked();
        }
    }
}

}  // namespace sound
