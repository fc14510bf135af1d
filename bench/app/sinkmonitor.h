// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Listens to the monitor of a PulseAudio sink (through parec, in 10 ms
// fragments) and notes when sound, rather than silence, reached the sink.
// Every read is stamped with the monotonic clock the moment it returns, and
// each sample is placed by the read that brought it: counting samples from
// the start would drift from our clock and lose its place at every gap.
class SinkMonitor {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;  // samples per second, mono

    SinkMonitor() = default;
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor &) = delete;
    SinkMonitor &operator=(const SinkMonitor &) = delete;

    // Starts listening; false, with the reason in error(), when nothing
    // arrives within a few seconds.
    bool start(const std::string &sink);
    const std::string &error() const { return m_error; }

    // Whether a read has returned after this moment.
    bool reaches(Clock::time_point t) const;

    struct Sound {
        Clock::time_point from, to;  // the first and last loud sample of a read
    };
    // The reads that brought sound, placed on our clock, in order.
    std::vector<Sound> sounds(Clock::time_point from, Clock::time_point to) const;

private:
    void readLoop(int fd);

    pid_t m_parec = -1;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    int m_stopPipe[2] = {-1, -1};

    mutable std::mutex m_lock;
    Clock::time_point m_lastRead;
    std::vector<Sound> m_sounds;
    std::string m_error;
};
