// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what the program plays, from the monitor of the PulseAudio sink it
// plays into (through parec, in 10 ms fragments), and places every recorded
// sample on the test's own clock so that the sound can be matched with the
// clicks that caused it. Every read is stamped with the monotonic clock the
// moment it returns: counting samples from the start would drift from our
// clock and lose its place at every gap. Plain C++: no Qt, no event loop.
class SoundCapture {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;  // samples per second, mono

    SoundCapture() = default;
    ~SoundCapture();
    SoundCapture(const SoundCapture &) = delete;
    SoundCapture &operator=(const SoundCapture &) = delete;

    // Starts recording the sink's monitor. Returns false, with the reason in
    // error(), when no sound arrives within the timeout.
    bool start(const std::string &sink);
    const std::string &error() const { return m_error; }

    // Everything recorded so far, one sample a frame.
    std::vector<std::int16_t> samples() const;
    std::size_t sampleCount() const;

    // Whether the recording already reaches past this moment.
    bool covers(Clock::time_point t) const;
    // Whether a read has returned after this moment.
    bool reaches(Clock::time_point t) const;
    // Sound, rather than silence, as each read brought it: the first and last
    // sample of the read at or above `loud` (a null sink's monitor reads exact
    // zeros between sounds), placed by the moment the read returned.
    struct Sound {
        Clock::time_point from, to;
    };
    static constexpr int kLoud = 33;  // -60 dB full scale
    std::vector<Sound> sounds(Clock::time_point from, Clock::time_point to, int loud = kLoud) const;
    // Root mean square of the samples between two moments, full scale = 1.
    double rms(Clock::time_point from, Clock::time_point to) const;
    // The sum of the squared samples between two moments (full scale = 1).
    double energy(Clock::time_point from, Clock::time_point to) const;
    // The loudness over time: RMS in consecutive windows from `from` to `to`.
    std::vector<double> envelope(Clock::time_point from, Clock::time_point to, std::chrono::milliseconds window) const;

    // The energy that playing a PCM wave file leaves in the recording: its
    // samples at the recording's rate, stereo heard as the mean of its two
    // sides. Negative when the file is not a PCM wave.
    static double fileEnergy(const std::filesystem::path &waveFile);

private:
    struct Arrival {
        Clock::time_point at;
        std::size_t samples;  // recorded until then
    };
    void readLoop(int fd);
    // Where the sample recorded at moment t lies; caller holds the lock.
    std::size_t indexAt(Clock::time_point t) const;
    double rmsLocked(std::size_t from, std::size_t to) const;

    pid_t m_parec = -1;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    int m_stopPipe[2] = {-1, -1};

    mutable std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
    std::vector<Arrival> m_arrivals;
    std::string m_error;
};
