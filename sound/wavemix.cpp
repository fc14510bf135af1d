// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "wavemix.h"

#include <string>

#include "sdlaudio.h"

namespace sound {

TWaveMix::TWaveMix() : TWaveMix([] { return std::make_unique<SdlAudio>(); }, DeviceOutput::Timing{}) {}

TWaveMix::TWaveMix(SystemFactory makeSystem, DeviceOutput::Timing timing)
    : m_makeSystem(std::move(makeSystem)), m_timing(timing)
{
}

TWaveMix::~TWaveMix()
{
    m_output.reset();  // stops the output; the core goes when its thread is done with it
}

void TWaveMix::SetActivated(bool on)
{
    if (on == Activated())
        return;
    if (!on) {
        m_output.reset();
        m_core->StopAll();
        return;
    }
    // Switched on again, the output keeps the first one's format: every wave
    // was converted for it.
    auto output = std::make_unique<DeviceOutput>(
        m_makeSystem(), m_core ? std::optional(m_core->Spec()) : std::nullopt, m_timing);
    if (!m_core) {
        m_core = std::make_shared<MixCore>(output->Spec());
        m_core->SetChannels(m_channels);
    }
    output->Feed(m_core);
    m_output = std::move(output);
}

MixCore &TWaveMix::core(const char *what) const
{
    if (!m_core)
        throw EWaveMixError(std::string(what) + ": the mixer has never been switched on");
    return *m_core;
}

void TWaveMix::SetChannels(std::uint8_t mask)
{
    m_channels = mask;
    if (m_core)
        m_core->SetChannels(mask);
}

WaveHandle TWaveMix::OpenWave(const std::filesystem::path &file) { return core("open").OpenWave(file); }

void TWaveMix::Play(int channel, WaveHandle wave, int loops)
{
    if (!m_output)
        throw EWaveMixError("play: the mixer is not switched on");
    core("play").Play(channel, wave, loops);
    m_output->Wake();
}

void TWaveMix::FreeWave(WaveHandle wave) { core("release").FreeWave(wave); }

void TWaveMix::DropWave(WaveHandle wave) { core("drop").DropWave(wave); }

}  // namespace sound
