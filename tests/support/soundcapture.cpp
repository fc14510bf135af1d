// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/support/soundcapture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "tests/support/filebytes.h"
#include "tests/support/samples.h"

// Runs parec as a child process and reads its raw samples from a pipe on a separate thread. That
// thread appends the samples to one buffer and notes, after each read, the time and the number of
// samples so far. Queries about a moment use these notes to find its place in the buffer. The
// reader and the queries share both lists under one lock: the public queries take it, while
// indexAt() and rmsLocked() expect it to be held. start() comes first, and the destructor ends the
// child, then the thread, then closes the stop pipe.
extern char **environ;

namespace {

using namespace std::chrono_literals;

// Small fragments, so that each sample reaches us soon after it was recorded
// and the moment of its arrival tells when it was recorded.
constexpr int kLatencyMs = 10;
constexpr auto kStartTimeout = 5s;
// The sound server's clock and ours drift apart by about a millisecond per
// second, so a moment is placed by the arrivals around it only.
constexpr auto kNeighbourhood = 500ms;

// The length of a run of samples: 441 samples last 10 ms.
SoundCapture::Clock::duration samplesTime(std::size_t samples)
{
    return std::chrono::duration_cast<SoundCapture::Clock::duration>(
        std::chrono::duration<double>(double(samples) / SoundCapture::kRate));
}

}  // namespace

SoundCapture::~SoundCapture()
{
    // Only a real child may be signalled: kill() with -1 would reach every process we may signal.
    // waitpid() then reaps the child, so that no zombie stays behind.
    if (m_parec > 0) {
        ::kill(m_parec, SIGTERM);
        ::waitpid(m_parec, nullptr, 0);
    }
    if (m_reader.joinable()) {
        m_stop = true;
        // The reader may sit in poll() without a timeout, where it cannot see m_stop; the byte
        // wakes it. The pipe is closed only after the join, because the reader polls its other
        // end.
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write(m_stopPipe[1], &wake, 1);
        m_reader.join();
    }
    for (int fd : m_stopPipe)
        if (fd >= 0)
            ::close(fd);
}

bool SoundCapture::start(const std::string &sink)
{
    int out[2];
    if (::pipe(out) != 0 || ::pipe(m_stopPipe) != 0) {
        m_error = "no pipe for parec";
        return false;
    }
    const std::string device = sink + ".monitor";
    const std::string latency = "--latency-msec=" + std::to_string(kLatencyMs);
    const std::string rate = "--rate=" + std::to_string(kRate);
    const char *argv[] = {"parec",      "-d",           device.c_str(), latency.c_str(), "--format=s16le",
                          rate.c_str(), "--channels=1", "--raw",        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its samples to the pipe as its standard output. The spare descriptors are
    // closed in the child and the write end in the parent, since the reader gets end of file only
    // when no write end is left open.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // Finds parec through PATH. The error comes back as the return value, not in errno.
    const int spawned = posix_spawnp(&m_parec, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        // The pid is unspecified after a failed spawn; -1 keeps the destructor from signalling it.
        m_parec = -1;
        m_error = std::string("cannot start parec: ") + std::strerror(spawned);
        return false;
    }
    // A thread of its own notes when each fragment arrives, whatever the test
    // is busy with meanwhile.
    m_reader = std::thread([this, fd = out[0]] { readLoop(fd); });

    // The null sink's monitor delivers silence continuously: the first samples
    // tell that the recording runs.
    const Clock::time_point deadline = Clock::now() + kStartTimeout;
    // Waits for a tenth of a second of sound, 4410 samples. If parec starts but exits at once, the
    // count stays short and the deadline ends the wait.
    while (sampleCount() < std::size_t(kRate / 10)) {
        if (Clock::now() > deadline) {
            m_error = "parec recorded nothing from " + device;
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Runs on the reader thread and owns fd, which it closes at the end. It stops on the wake-up byte,
// on end of file or on an error.
void SoundCapture::readLoop(int fd)
{
    std::vector<char> buffer(1 << 16);
    std::size_t carried = 0;  // an odd byte left from the last read
    while (!m_stop) {
        // Watches the samples and the stop pipe together. When parec exits, poll() returns for the
        // hang-up and the read of 0 bytes ends the loop.
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            break;
        const ssize_t got = ::read(fd, buffer.data() + carried, buffer.size() - carried);
        // Stamped before the lock is taken, so that waiting for a query to finish does not make
        // the samples look later than they were.
        const Clock::time_point arrived = Clock::now();
        if (got <= 0)
            break;
        const std::size_t bytes = carried + std::size_t(got);
        std::lock_guard lock(m_lock);
        // Samples are little-endian pairs: bytes 0x34 0x12 give 0x1234. A read may split a pair:
        // of 5 bytes, four make two samples and the fifth moves to buffer[0], where the next read
        // continues after it.
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            const auto lo = static_cast<std::uint8_t>(buffer[i]);
            const auto hi = static_cast<std::uint8_t>(buffer[i + 1]);
            m_samples.push_back(static_cast<std::int16_t>(std::uint16_t(lo | (hi << 8))));
        }
        carried = bytes % 2;
        if (carried)
            buffer[0] = buffer[bytes - 1];
        // Added under the same lock as the samples, so the count fits the buffer. Times and counts
        // never decrease, which the binary searches rely on.
        m_arrivals.push_back({arrived, m_samples.size()});
    }
    ::close(fd);
}

// The result may lie past the end of the buffer when t is later than the recording: callers clamp
// it or compare it with the size.
std::size_t SoundCapture::indexAt(Clock::time_point t) const
{
    if (m_arrivals.empty())
        return 0;
    // Samples never arrive before they are recorded: of the arrivals around t,
    // the earliest for its count tells best when the first sample was recorded.
    auto byTime = [](const Arrival &a, Clock::time_point when) { return a.at < when; };
    Clock::time_point from = t - kNeighbourhood, to = t + kNeighbourhood;
    const Clock::time_point first = m_arrivals.front().at, last = m_arrivals.back().at;
    // Near an end of the recording the one-second window is shifted rather than cut. With the last
    // arrival at 10 s and t at 9.8 s, it runs from 9 s to 10 s.
    if (to > last) {
        to = last;
        from = std::min(from, last - 2 * kNeighbourhood);
    }
    if (from < first) {
        from = first;
        to = std::max(to, first + 2 * kNeighbourhood);
    }
    auto a = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), from, byTime);
    // The extra nanosecond takes in an arrival exactly at `to`, such as the last one.
    const auto b = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), to + 1ns, byTime);
    Clock::time_point origin = Clock::time_point::max();
    for (; a != b; ++a) {
        const auto recorded
            = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(a->samples) / kRate));
        // A late read only makes the origin look later, so the minimum is the best estimate. 441
        // samples by 1.015 s give 1.005 s, 882 by 1.021 s give 1.001 s: the origin is 1.001 s, and
        // t = 1.101 s is sample 4410.
        origin = std::min(origin, a->at - recorded);
    }
    if (t <= origin)
        return 0;
    const double seconds = std::chrono::duration<double>(t - origin).count();
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

bool SoundCapture::covers(Clock::time_point t) const
{
    std::lock_guard lock(m_lock);
    // Judged by the sample count, whereas reaches() goes by the time of the last read alone.
    return !m_arrivals.empty() && indexAt(t) < m_samples.size();
}

std::vector<std::int16_t> SoundCapture::samples() const
{
    // The copy is made under the lock, as the reader may reallocate the buffer at its next read.
    std::lock_guard lock(m_lock);
    return m_samples;
}

std::size_t SoundCapture::sampleCount() const
{
    std::lock_guard lock(m_lock);
    return m_samples.size();
}

bool SoundCapture::reaches(Clock::time_point t) const
{
    std::lock_guard lock(m_lock);
    return !m_arrivals.empty() && m_arrivals.back().at > t;
}

std::vector<SoundCapture::Sound> SoundCapture::sounds(Clock::time_point from, Clock::time_point to, int loud) const
{
    std::lock_guard lock(m_lock);
    // One entry for each read with loud samples: a sound longer than a read comes back as several
    // neighbouring entries.
    std::vector<Sound> found;
    // A read brings only samples recorded before it returned.
    auto a = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), from,
                              [](const Arrival &arrival, Clock::time_point t) { return arrival.at < t; });
    // Each read brought the samples from the previous arrival's count up to its own.
    std::size_t begin = a == m_arrivals.begin() ? 0 : std::prev(a)->samples;
    for (; a != m_arrivals.end(); begin = a->samples, ++a) {
        const std::size_t count = a->samples - begin;
        if (a->at - samplesTime(count) >= to)
            break;
        // first == count stands for a read without a loud sample.
        std::size_t first = count, last = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::abs(int(m_samples[begin + i])) >= loud) {
                first = std::min(first, i);
                last = i;
            }
        }
        // The read returned as its last sample came: the ones before it came
        // earlier by their length.
        if (first < count) {
            // For a read of 441 samples returning at 1 s, loud from 100 to 340, the sound starts
            // 341 samples before 1 s and ends 100 samples before it: about 0.9923 s to 0.9977 s.
            const Sound sound{a->at - samplesTime(count - first), a->at - samplesTime(count - 1 - last)};
            if (sound.to >= from && sound.from < to)
                found.push_back(sound);
        }
    }
    return found;
}

double SoundCapture::rmsLocked(std::size_t from, std::size_t to) const
{
    // A range that is empty, reversed or wholly past the recording counts as silence.
    to = std::min(to, m_samples.size());
    if (to <= from)
        return 0.0;
    return ::rms(std::span(m_samples).subspan(from, to - from)) / 32768.0;
}

double SoundCapture::energy(Clock::time_point from, Clock::time_point to) const
{
    std::lock_guard lock(m_lock);
    // The sum is not divided by the length, so exact silence around a sound adds nothing and the
    // span may be wider than the sound.
    const std::size_t a = indexAt(from), b = std::min(indexAt(to), m_samples.size());
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double v = m_samples[i] / 32768.0;
        sum += v * v;
    }
    return sum;
}

// Walks the chunks of the RIFF file. The format has to come before the data: a data chunk met
// while the rate is still 0 is skipped like an unknown one.
double SoundCapture::fileEnergy(const std::filesystem::path &waveFile)
{
    const std::optional<std::string> read = bytesIfAny(waveFile);
    if (!read)
        return -1.0;
    const std::string &bytes = *read;
    const std::size_t size = bytes.size();
    if (size < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return -1.0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil
    // the bits above it.
    auto byte = [&](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(bytes[at])); };
    auto u16 = [&](std::size_t at) { return std::uint16_t(byte(at) | byte(at + 1) << 8); };
    auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at) | std::uint32_t(u16(at + 2)) << 16); };
    int channels = 0, rate = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t chunk = u32(at + 4), body = at + 8;
        if (body + chunk > size)
            return -1.0;
        if (id == "fmt " && chunk >= 16 && u16(body) == 1) {  // 1: PCM
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data" && rate > 0 && channels >= 1 && channels <= 2 && (bits == 8 || bits == 16)) {
            const std::size_t frameBytes = std::size_t(channels * bits / 8);
            double sum = 0.0;
            for (std::size_t frame = body; frame + frameBytes <= body + chunk; frame += frameBytes) {
                double mono = 0.0;
                for (int c = 0; c < channels; ++c) {
                    const std::size_t s = frame + std::size_t(c * bits / 8);
                    // 8-bit samples are unsigned around 128, so 0 gives -1.0 and 128 gives 0;
                    // 16-bit ones are signed.
                    mono += bits == 8 ? (int(byte(s)) - 128) / 128.0 : std::int16_t(u16(s)) / 32768.0;
                }
                mono /= channels;
                // Squared after averaging the sides, so opposite sides cancel: 0.5 and -0.5 add
                // nothing.
                sum += mono * mono;
            }
            // The same sound at the recording's rate has proportionally more samples.
            return sum * kRate / rate;
        }
        at = body + chunk + (chunk % 2);  // chunks are padded to even sizes
    }
    return -1.0;
}

double SoundCapture::rms(Clock::time_point from, Clock::time_point to) const
{
    std::lock_guard lock(m_lock);
    return rmsLocked(indexAt(from), indexAt(to));
}

std::vector<double> SoundCapture::envelope(Clock::time_point from, Clock::time_point to,
                                           std::chrono::milliseconds window) const
{
    // Held throughout, so that all windows are measured on the same recording. The window must be
    // positive, as the loop advances by it; a last part that does not fill one is dropped: 250 ms
    // in windows of 100 ms gives two levels.
    std::lock_guard lock(m_lock);
    std::vector<double> levels;
    // Each window placed on its own: over a long span the clocks drift apart.
    for (Clock::time_point t = from; t + window <= to; t += window)
        levels.push_back(rmsLocked(indexAt(t), indexAt(t + window)));
    return levels;
}
