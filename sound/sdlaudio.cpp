// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/sdlaudio.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "sound/sdlerror.h"

namespace sound {
namespace {

// Seen by the user in the start-up error box, in the program's language; SDL's
// own reason follows.
const std::string kNoOutput = "音声出力を開始できません: ";
const std::string kCannotOpen = "音声出力を開けません: ";

// Frames per callback: a sound asked for on an idle channel reaches the device
// within one such block (about 11 ms at 48 kHz). Half of that woke the audio
// thread twice as often for no audible gain, and ran short on a busy machine.
// A page's output is a script node on the page's one thread, which plays a
// block only one block after it was filled: there the wait is two blocks, and
// the smallest block the browser takes halves it.
#if defined(__EMSCRIPTEN__)
constexpr Uint16 kBlockFrames = 256;
#else
constexpr Uint16 kBlockFrames = 512;
#endif

// The drivers tried, best first, where the user has not named one in
// SDL_AUDIODRIVER. PipeWire's own protocol reaches its graph with less
// buffering than its PulseAudio layer (a click is heard about 15 ms sooner);
// PulseAudio (or PipeWire's layer for it) and ALSA follow; SDL's own order
// covers the rest, the drivers of other systems among them.
constexpr const char *kPreferredDrivers[] = {"pipewire", "pulseaudio", "alsa"};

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

bool userNamedDriver()
{
    const char *named = SDL_getenv("SDL_AUDIODRIVER");
    return named && *named;
}

#ifdef __unix__
void setIfUnset(const char *name, const std::string &value)
{
    if (!value.empty())
        ::setenv(name, value.c_str(), 0);
}
#endif

}  // namespace

void SdlAudio::announce(const StreamIdentity &identity)
{
    // Every connection SDL makes carries the name, its device list's too.
    SDL_SetHint(SDL_HINT_APP_NAME, identity.application.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, identity.application.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, identity.stream.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, identity.role.c_str());
#ifdef __unix__
    // SDL names the application and the stream; the icon, the stable id and
    // (for SDL's PulseAudio driver) the role reach the server through its
    // client libraries' own variables, which a user's settings of them
    // override.
    setIfUnset("PULSE_PROP_application.icon_name", identity.iconName);
    setIfUnset("PULSE_PROP_application.id", identity.applicationId);
    setIfUnset("PULSE_PROP_media.role", identity.role);
    setIfUnset("PIPEWIRE_PROPS",
               "{ application.icon-name = \"" + identity.iconName + "\" application.id = \"" + identity.applicationId
                   + "\" media.role = \"" + identity.role + "\" }");
#endif
}

SdlAudio::~SdlAudio() { stop(); }

void SdlAudio::startDriver()
{
    // SDL's audio alone, not SDL_InitSubSystem: that would also start SDL's
    // event queue (with signal handlers that would turn SIGTERM and SIGINT
    // into events nobody reads) and connect to the session's D-Bus, which
    // launches a bus daemon where none runs; the output needs neither.
    if (!userNamedDriver()) {
        for (const char *driver : kPreferredDrivers) {
            if (SDL_AudioInit(driver) != 0)
                continue;
            // A PipeWire that carries no sound (some desktops run it for
            // screen sharing only, beside PulseAudio) offers no output.
            if (std::string_view(driver) == "pipewire" && SDL_GetNumAudioDevices(0) <= 0) {
                SDL_AudioQuit();
                continue;
            }
            m_driver = driver;
            m_started = true;
            return;
        }
    }
    if (SDL_AudioInit(nullptr) != 0)
        throw MixerError(kNoOutput + sdlError());
    m_driver = SDL_GetCurrentAudioDriver();
    m_started = true;
}

MixSpec SdlAudio::start(const std::optional<MixSpec> &format)
{
    startDriver();
    if (format) {
        m_spec = *format;
        try {
            reopen(false);
        } catch (...) {
            stop();
            throw;
        }
        return m_spec;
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

    SDL_AudioSpec want = wanted(spec, &SdlAudio::callback, this);
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE
                                                    | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    const bool usable = dev != 0 && (have.format == AUDIO_S16SYS || have.format == AUDIO_F32SYS) && have.channels >= 1
        && have.channels <= 2;
    if (dev != 0 && !usable) {
        // An exotic device format: let SDL convert from plain 16-bit stereo.
        SDL_CloseAudioDevice(dev);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (dev == 0) {
        const std::string msg = sdlError();
        stop();
        throw MixerError(kCannotOpen + msg);
    }
    m_spec.rate = have.freq;
    m_spec.channels = have.channels;
    m_spec.format = have.format == AUDIO_F32SYS ? MixSpec::Format::F32 : MixSpec::Format::S16;
    m_device = dev;  // paused: nothing to play from yet
    return m_spec;
}

void SdlAudio::restartDriver()
{
    // The same driver as before: the server came back where it was.
    SDL_AudioQuit();
    m_started = false;
    if (SDL_AudioInit(m_driver.c_str()) != 0)
        throw MixerError(kNoOutput + sdlError());
    m_started = true;
}

void SdlAudio::reopen(bool afterLoss)
{
    close();
    // A driver that saw its server go keeps what it knew of it: PipeWire's
    // would wait for ever to be linked to a sink of the old server.
    if (afterLoss)
        restartDriver();
    SDL_AudioSpec want = wanted(m_spec, &SdlAudio::callback, this);
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the device differs now, and every
    // wave converted for the first device stays right.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0 && !afterLoss) {
        // A sound server that restarted while the output rested is gone for
        // the driver until the driver is started again.
        restartDriver();
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (dev == 0)
        throw MixerError(kCannotOpen + sdlError());
    m_device = dev;
}

void SDLCALL SdlAudio::callback(void *self, std::uint8_t *stream, int len)
{
    // SDL's audio thread: only the queues' render runs here, one short lock
    // per chunk, no allocation, no user code.
    if (MixQueues *queues = static_cast<SdlAudio *>(self)->m_queues.load(std::memory_order_acquire))
        queues->renderBytes(stream, std::size_t(len));
    else
        SDL_memset(stream, 0, std::size_t(len));
}

void SdlAudio::resume(MixQueues &queues)
{
    m_queues.store(&queues, std::memory_order_release);
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

bool SdlAudio::lost()
{
    // SDL stops a device whose server or card went away; a paused one is not lost.
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void SdlAudio::close() noexcept
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);  // returns once the callback has stopped
    m_device = 0;
}

void SdlAudio::stop() noexcept
{
    close();
    if (m_started) {
        SDL_AudioQuit();
        m_started = false;
    }
}

}  // namespace sound
