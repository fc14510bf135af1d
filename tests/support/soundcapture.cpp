// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "soundcapture.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

extern char **environ;

namespace {

using namespace std::chrono_literals;

// Small fragments, so that each sample reaches us soon after it was recorded
// and the moment of its arrival tells when it was recorded.
constexpr int kLatencyMs = 10;
constexpr int kStartTimeoutMs = 5000;
// The sound server's clock and ours drift apart by about a millisecond per
// second, so a moment is placed by the arrivals around it only.
constexpr auto kNeighbourhood = 500ms;

} // namespace

SoundCapture::~SoundCapture()
{
    if (m_parec > 0) {
        ::kill(m_parec, SIGTERM);
        ::waitpid(m_parec, nullptr, 0);
    }
    if (m_reader.joinable()) {
        m_stop = true;
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write(m_stopPipe[1], &wake, 1);
        m_reader.join();
    }
    for (int fd : m_stopPipe)
        if (fd >= 0)
            ::close(fd);
}

bool SoundCapture::start(const QString &sink)
{
    int out[2];
    if (::pipe(out) != 0 || ::pipe(m_stopPipe) != 0) {
        m_error = QStringLiteral("no pipe for parec");
        return false;
    }
    const QByteArray device = (sink + QStringLiteral(".monitor")).toLocal8Bit();
    const QByteArray latency = QByteArray("--latency-msec=") + QByteArray::number(kLatencyMs);
    const QByteArray rate = QByteArray("--rate=") + QByteArray::number(kRate);
    const char *argv[] = {"parec", "-d", device.constData(), latency.constData(), "--format=s16le",
                          rate.constData(), "--channels=1", "--raw", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int spawned = posix_spawnp(&m_parec, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        m_parec = -1;
        m_error = QStringLiteral("cannot start parec: %1").arg(QString::fromLocal8Bit(strerror(spawned)));
        return false;
    }
    // A thread of its own notes when each fragment arrives, whatever the test
    // is busy with meanwhile.
    m_reader = std::thread([this, fd = out[0]] { readLoop(fd); });

    // The null sink's monitor delivers silence continuously: the first samples
    // tell that the recording runs.
    const bool recording = QTest::qWaitFor(
        [this] {
            std::lock_guard lock(m_lock);
            return m_samples.size() >= std::size_t(kRate / 10);
        },
        kStartTimeoutMs);
    if (!recording)
        m_error = QStringLiteral("parec recorded nothing from %1").arg(QString::fromLocal8Bit(device));
    return recording;
}

void SoundCapture::readLoop(int fd)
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
        std::lock_guard lock(m_lock);
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            const auto lo = static_cast<std::uint8_t>(buffer[i]);
            const auto hi = static_cast<std::uint8_t>(buffer[i + 1]);
            m_samples.push_back(static_cast<std::int16_t>(std::uint16_t(lo | (hi << 8))));
        }
        carried = bytes % 2;
        if (carried)
            buffer[0] = buffer[bytes - 1];
        m_arrivals.push_back({arrived, m_samples.size()});
    }
    ::close(fd);
}

std::size_t SoundCapture::indexAt(Clock::time_point t) const
{
    if (m_arrivals.empty())
        return 0;
    // Samples never arrive before they are recorded: of the arrivals around t,
    // the earliest for its count tells best when the first sample was recorded.
    auto byTime = [](const Arrival &a, Clock::time_point when) { return a.at < when; };
    Clock::time_point from = t - kNeighbourhood, to = t + kNeighbourhood;
    const Clock::time_point first = m_arrivals.front().at, last = m_arrivals.back().at;
    if (to > last) {
        to = last;
        from = std::min(from, last - 2 * kNeighbourhood);
    }
    if (from < first) {
        from = first;
        to = std::max(to, first + 2 * kNeighbourhood);
    }
    auto a = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), from, byTime);
    const auto b = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), to + 1ns, byTime);
    Clock::time_point origin = Clock::time_point::max();
    for (; a != b; ++a) {
        const auto recorded = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(a->samples) / kRate));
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
    return !m_arrivals.empty() && indexAt(t) < m_samples.size();
}

double SoundCapture::rmsLocked(std::size_t from, std::size_t to) const
{
    to = std::min(to, m_samples.size());
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = m_samples[i] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / double(to - from));
}

double SoundCapture::energy(Clock::time_point from, Clock::time_point to) const
{
    std::lock_guard lock(m_lock);
    const std::size_t a = indexAt(from), b = std::min(indexAt(to), m_samples.size());
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double v = m_samples[i] / 32768.0;
        sum += v * v;
    }
    return sum;
}

double SoundCapture::fileEnergy(const QString &waveFile)
{
    QFile file(waveFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1.0;
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    int channels = 0, rate = 0, bits = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4), body = at + 8;
        if (body + size > bytes.size())
            return -1.0;
        if (id == "fmt " && size >= 16 && u16(body) == 1) {  // 1: PCM
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data" && rate > 0 && channels >= 1 && channels <= 2 && (bits == 8 || bits == 16)) {
            const int frameBytes = channels * bits / 8;
            double sum = 0.0;
            for (qsizetype frame = body; frame + frameBytes <= body + size; frame += frameBytes) {
                double mono = 0.0;
                for (int c = 0; c < channels; ++c) {
                    const qsizetype s = frame + c * bits / 8;
                    mono += bits == 8 ? (quint8(bytes[s]) - 128) / 128.0 : qint16(u16(s)) / 32768.0;
                }
                mono /= channels;
                sum += mono * mono;
            }
            // The same sound at the recording's rate has proportionally more samples.
            return sum * kRate / rate;
        }
        at = body + size + (size % 2);  // chunks are padded to even sizes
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
    std::lock_guard lock(m_lock);
    std::vector<double> levels;
    // Each window placed on its own: over a long span the clocks drift apart.
    for (Clock::time_point t = from; t + window <= to; t += window)
        levels.push_back(rmsLocked(indexAt(t), indexAt(t + window)));
    return levels;
}
