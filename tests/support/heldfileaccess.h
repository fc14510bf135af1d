// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "files/fileaccess.h"

// The real files, except that a save's first step (making a file's temporary
// twin) waits while the test holds it: a save as slow as the test wants, on
// whatever thread writes. It counts the writes begun, per file.
class HeldFileAccess final : public files::FileAccess {
public:
    // Let go at the end, so that no writer waits for ever on a test that failed.
    ~HeldFileAccess() override { release(); }

    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_changed.notify_all();
    }
    // Writes of this file begun (held or not).
    int writesBegun(const std::filesystem::path &target) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_begun.find(target);
        return found == m_begun.end() ? 0 : found->second;
    }

    std::unique_ptr<files::InputFile> openForReading(const std::filesystem::path &file) override
    {
        return real().openForReading(file);
    }
    std::unique_ptr<files::OutputFile> createTemporary(const std::filesystem::path &target) override
    {
        {
            std::unique_lock lock(m_mutex);
            ++m_begun[target];
            m_changed.wait(lock, [this] { return !m_holding; });
        }
        return real().createTemporary(target);
    }
    void replaceFile(const std::filesystem::path &source, const std::filesystem::path &target) override
    {
        real().replaceFile(source, target);
    }
    bool placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target) override
    {
        return real().placeAtFreeName(source, target);
    }
    void removeFile(const std::filesystem::path &file) noexcept override { real().removeFile(file); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    std::map<std::filesystem::path, int> m_begun;
};
