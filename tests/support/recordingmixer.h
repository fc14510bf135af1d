// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sound/wavemixer.h"
#include "sound/mixererror.h"

// A mixer that plays nothing and remembers what it was asked: each play as
// the channel and the file's name. A wave opens when its file exists, as the
// real mixer's would; a missing one is refused with the real mixer's error.
class RecordingMixer final : public sound::WaveMixer {
public:
    struct Played {
        int channel;
        std::string file;  // the name only, without its folder
        friend bool operator==(const Played &, const Played &) = default;
    };

    std::vector<Played> plays;

    std::uint8_t channels() const override { return m_channels; }
    void setChannels(std::uint8_t mask) override { m_channels = mask; }
    sound::WaveHandle openWave(const std::filesystem::path &file) override
    {
        if (!std::filesystem::is_regular_file(file))
            throw sound::MixerError("cannot open " + file.string());
        const sound::WaveHandle handle = sound::WaveHandle(m_nextHandle++);
        m_files[handle] = file.filename().string();
        return handle;
    }
    void play(int channel, sound::WaveHandle wave, int /*loops*/ = 0) override
    {
        if (!(m_channels & (1u << channel)))
            throw sound::MixerError("channel closed");
        plays.push_back({channel, m_files.at(wave)});
    }
    void freeWaveAndStopItsSounds(sound::WaveHandle wave) override { m_files.erase(wave); }
    void freeWaveLettingItsSoundsPlay(sound::WaveHandle wave) override { m_files.erase(wave); }

    // The plays since the last call, then forgotten.
    std::vector<Played> takePlays() { return std::exchange(plays, {}); }

private:
    std::uint8_t m_channels = 0;
    std::uint64_t m_nextHandle = 1;
    std::map<sound::WaveHandle, std::string> m_files;
};
