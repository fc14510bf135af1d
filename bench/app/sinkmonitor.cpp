// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sinkmonitor.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Runs parec as a child process that writes raw 16-bit mono samples into a pipe, and decodes them
// on a reader thread. start() spawns the child, launches the thread and waits until a first read
// has been stamped. For each read the thread records the arrival time and, if something was loud,
// one time span, both under m_lock. A caller that waits for reaches(t) before asking sounds()
// therefore also sees what that read brought. The destructor ends child and thread.
extern char **environ;

namespace {

using namespace std::chrono_literals;

// Small fragments, so that samples reach us soon after the sink renders them.
constexpr int kLatencyMs = 10;
// Full scale is 32768 and -60 dB is a thousandth of it, 32.8, rounded up to 33.
constexpr auto kStartTimeout = 5s;
// A null sink's monitor reads exact zeros between sounds: anything at or
// above -60 dB full scale is sound.
constexpr int kLoud = 33;

SinkMonitor::Clock::duration samplesTime(std::size_t samples)
{
    return std::chrono::duration_cast<SinkMonitor::Clock::duration>(
        std::chrono::duration<double>(double(samples) / SinkMonitor::kRate));
}

} // namespace

// Also cleans up after a start() that timed out, which leaves the child and the thread running.
SinkMonitor::~SinkMonitor()
{
    if (m_parec > 0) {
        ::kill(m_parec, SIGTERM);
        ::waitpid(m_parec, nullptr, 0);
    }
    if (m_reader.joinable()) {
        m_stop = true;
        // The reader polls without a timeout, so setting m_stop alone would not wake it; the byte
        // does. The pipe is closed only after the join because the reader still polls it.
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write(m_stopPipe[1], &wake, 1);
        m_reader.join();
    }
    for (int fd : m_stopPipe)
        if (fd >= 0)
            ::close(fd);
}

bool SinkMonitor::start(const std::string &sink)
{
    int out[2];
    if (::pipe(out) != 0 || ::pipe(m_stopPipe) != 0) {
        m_error = "no pipe for parec";
        return false;
    }
    const std::string device = sink + ".monitor";
    const std::string latency = "--latency-msec=" + std::to_string(kLatencyMs);
    const std::string rate = "--rate=" + std::to_string(kRate);
    const char *argv[] = {"parec", "-d", device.c_str(), latency.c_str(), "--format=s16le",
                          rate.c_str(), "--channels=1", "--raw", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int spawned = posix_spawnp(&m_parec, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawnp returns the error number itself. Resetting m_parec keeps the destructor from
    // signalling a process that was never made.
    if (spawned != 0) {
        ::close(out[0]);
        m_parec = -1;
        m_error = std::string("cannot start parec: ") + std::strerror(spawned);
        return false;
    }
    const Clock::time_point started = Clock::now();
    // From here the thread owns the read end and closes it when its loop ends.
    m_reader = std::thread([this, fd = out[0]] { readLoop(fd); });
    // The monitor delivers silence all the time: a read tells that it runs.
    while (!reaches(started)) {
        if (Clock::now() > started + kStartTimeout) {
            m_error = "parec read nothing from " + device;
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void SinkMonitor::readLoop(int fd)
{
    std::vector<char> buffer(1 << 16);
    std::size_t carried = 0;  // an odd byte left from the last read
    while (!m_stop) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            break;
        const ssize_t got = ::read(fd, buffer.data() + carried, buffer.size() - carried);
        const Clock::time_point arrived = Clock::now();
        if (got <= 0)
            break;
        const std::size_t bytes = carried + std::size_t(got);
        const std::size_t samples = bytes / 2;
        // first == samples means nothing loud was found. If all 441 samples of a read are loud,
        // the span runs from 10 ms before arrival to the arrival itself.
        std::size_t first = samples, last = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            const auto lo = static_cast<std::uint8_t>(buffer[2 * i]);
            const auto hi = static_cast<std::uint8_t>(buffer[2 * i + 1]);
            const int v = static_cast<std::int16_t>(std::uint16_t(lo | (hi << 8)));
            if (std::abs(v) >= kLoud) {
                first = std::min(first, i);
                last = i;
            }
        }
        // Five bytes make two samples; the fifth moves to the front and the next read lands behind
        // it, keeping byte pairs aligned.
        carried = bytes % 2;
        if (carried)
            buffer[0] = buffer[bytes - 1];
        std::lock_guard lock(m_lock);
        m_lastRead = arrived;
        // The read returned as its last sample came: the ones before it
        // came earlier by their length.
        if (first < samples)
            m_sounds.push_back({arrived - samplesTime(samples - first), arrived - samplesTime(samples - 1 - last)});
    }
    ::close(fd);
}

bool SinkMonitor::reaches(Clock::time_point t) const
{
    std::lock_guard lock(m_lock);
    return m_lastRead > t;
}

// Returns copies of the spans that overlap the range, even partly: one ending exactly at from
// counts, one starting exactly at to does not.
std::vector<SinkMonitor::Sound> SinkMonitor::sounds(Clock::time_point from, Clock::time_point to) const
{
    std::lock_guard lock(m_lock);
    std::vector<Sound> found;
    for (const Sound &s : m_sounds)
        if (s.to >= from && s.from < to)
            found.push_back(s);
    return found;
}
