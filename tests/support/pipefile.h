// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#ifdef __unix__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// A named pipe with no writer in place of a file. Whoever opens it to read
// waits for ever, so the pipe has a watchdog: once a few seconds have passed,
// it lets a writer come and go, which ends any such wait (the reader sees an
// empty file), and remembers that it did. A test that meets a program waiting
// on the pipe then fails instead of hanging.
class PipeFile {
public:
    explicit PipeFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)  // see lacks::namedPipes
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (m_made)
            m_watchdog = std::thread([this] { watch(); });
#endif
    }

    ~PipeFile()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watchdog.joinable())
            m_watchdog.join();
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }

    PipeFile(const PipeFile &) = delete;
    PipeFile &operator=(const PipeFile &) = delete;

    // False where named pipes cannot be made (not a POSIX system, or
    // emscripten's file system: lacks::namedPipes).
    bool made() const { return m_made; }
    // Whether someone was still waiting to read the pipe after the grace time.
    bool waitedOn() const { return m_waitedOn; }

private:
    // Far longer than an open that does not wait takes, even on a busy machine.
    static constexpr std::chrono::seconds kGrace{5};
    static constexpr std::chrono::milliseconds kPoll{50};

    void watch()
    {
#ifdef __unix__
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, kGrace, [this] { return m_stop; }))
            return;
        while (!m_stop) {
            // Opening to write without waiting succeeds only while a reader
            // has the pipe open, and wakes a reader that waits for a writer.
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_waitedOn = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, kPoll, [this] { return m_stop; });
        }
#endif
    }

    std::filesystem::path m_path;
    bool m_made = false;
    std::atomic<bool> m_waitedOn{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watchdog;
};
