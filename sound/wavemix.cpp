// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "wavemix.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace {

// Seen by the user in the start-up error box, in the program's language; SDL's
// own reason follows.
const std::string kNoOutput = "音声出力を開始できません: ";
const std::string kCannotOpen = "音声出力を開けません: ";

// Frames per callback: a sound asked for on an idle channel reaches the device
// within one such block (about 11 ms at 48 kHz). Half of that woke the audio
// thread twice as often for no audible gain, and ran short on a busy machine.
constexpr Uint16 kBlockFrames = 512;

// SDL's audio thread. Only the core's render runs here: one short lock per
// chunk, no allocation, no user code.
void SDLCALL audioCallback(void *userdata, Uint8 *stream, int len)
{
    static_cast<WaveMixCore *>(userdata)->renderBytes(stream, std::size_t(len));
}

}  // namespace

TWaveMix::TWaveMix() : m_core(std::make_unique<WaveMixCore>(MixSpec{})), m_useDevice(true) {}

TWaveMix::TWaveMix(const MixSpec &spec)
    : m_core(std::make_unique<WaveMixCore>(spec)), m_useDevice(false)
{
}

TWaveMix::~TWaveMix()
{
    closeDevice();  // waits for the callback to finish; then the core goes
    m_core->stopAll();
}

void TWaveMix::setActivated(bool on)
{
    if (on == m_activated)
        return;
    if (on) {
        if (m_useDevice)
            openDevice();
        m_activated = true;
    } else {
        closeDevice();
        m_core->stopAll();
        m_activated = false;
    }
}

bool TWaveMix::Activated() const { return m_activated; }

void TWaveMix::openDevice()
{
    // SDL's audio brings up its event queue, whose default signal handlers
    // would turn SIGTERM and SIGINT into events that nobody here reads: the
    // program could then not be stopped. The window's toolkit owns signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw EWaveMixError(kNoOutput + sdlError());

    // The device's own rate and layout where SDL can tell them.
    SDL_AudioSpec preferred{};
    char *defaultName = nullptr;
    const bool known = SDL_GetDefaultAudioInfo(&defaultName, &preferred, 0) == 0;
    SDL_free(defaultName);

    SDL_AudioSpec want{};
    want.freq = known && preferred.freq >= 8000 && preferred.freq <= 192000 ? preferred.freq : 48000;
    want.format = known && preferred.format == AUDIO_F32SYS ? AUDIO_F32SYS : AUDIO_S16SYS;
    want.channels = known && preferred.channels == 1 ? 1 : 2;
    want.samples = kBlockFrames;
    want.callback = audioCallback;
    want.userdata = m_core.get();

    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
            SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw EWaveMixError(kCannotOpen + msg);
    }

    MixSpec spec;
    spec.rate = have.freq;
    spec.channels = have.channels;
    spec.format = have.format == AUDIO_F32SYS ? MixSpec::Format::F32 : MixSpec::Format::S16;
    try {
        m_core->respec(spec);  // the device is still paused: no callback yet
    } catch (...) {
        SDL_CloseAudioDevice(dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw;
    }
    m_device = dev;
    SDL_PauseAudioDevice(dev, 0);
}

void TWaveMix::closeDevice() noexcept
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);  // returns once the callback has stopped
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TWaveMix::setChannels(std::uint8_t mask) { m_core->setChannels(mask); }

std::uint8_t TWaveMix::Channels() const { return m_core->channels(); }

WaveHandle TWaveMix::OpenWave(const std::filesystem::path &file) { return m_core->openWave(file); }

WaveHandle TWaveMix::OpenWave(std::span<const std::uint8_t> bytes, std::string_view name)
{
    m_core->drain();
    return m_core->openWave(bytes, name);
}

void TWaveMix::Play(int channel, WaveHandle wave, int loops)
{
    if (!m_activated)
        throw EWaveMixError("play: the mixer is not switched on");
    m_core->play(channel, wave, loops);
}

void TWaveMix::FreeWave(WaveHandle wave) { m_core->freeWave(wave); }

void TWaveMix::AbandonWave(WaveHandle wave) { m_core->abandonWave(wave); }

std::size_t TWaveMix::drain() { return m_core->drain(); }

const MixSpec &TWaveMix::OutputSpec() const { return m_core->spec(); }

void TWaveMix::checkDeviceless() const
{
    if (m_useDevice)
        throw EWaveMixError("render: this mixer plays on its device");
}

void TWaveMix::render(std::int16_t *out, std::size_t frames)
{
    checkDeviceless();
    m_core->render(out, frames);
}

void TWaveMix::render(float *out, std::size_t frames)
{
    checkDeviceless();
    m_core->render(out, frames);
}

int TWaveMix::QueuedSounds() const { return m_core->queuedSounds(); }
int TWaveMix::QueuedSounds(int channel) const { return m_core->queuedSounds(channel); }
std::size_t TWaveMix::WaveCount() const { return m_core->waveCount(); }
std::uint64_t TWaveMix::FramesRendered() const { return m_core->framesRendered(); }
