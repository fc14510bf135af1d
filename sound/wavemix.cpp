// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "wavemix.h"

#include <string>

#include "deviceoutput.h"

namespace sound {

TWaveMix::TWaveMix() = default;

TWaveMix::~TWaveMix()
{
    m_output.reset();  // waits for the callback to finish; then the core goes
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
    auto output = m_core ? std::make_unique<DeviceOutput>(m_core->Spec()) : std::make_unique<DeviceOutput>();
    if (!m_core) {
        m_core = std::make_unique<MixCore>(output->Spec());
        m_core->SetChannels(m_channels);
    }
    output->Feed(*m_core);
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
    MixCore &engine = core("play");
    // A refused play must not open the output for nothing.
    engine.CheckPlayable(channel, wave, loops);
    m_output->Wake([&] { engine.Play(channel, wave, loops); });
}

void TWaveMix::FreeWave(WaveHandle wave) { core("release").FreeWave(wave); }

void TWaveMix::DropWave(WaveHandle wave) { core("drop").DropWave(wave); }

}  // namespace sound
