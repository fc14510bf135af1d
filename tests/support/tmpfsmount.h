// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>
#endif

// A small real file system of its own for one test: a tmpfs of a fixed size,
// mounted on a fresh folder and unmounted again afterwards. Only root on Linux
// may mount; elsewhere mounted() is false and why() says so, and the test
// skips (the same failures are also injected through FaultyFileAccess).
class TmpfsMount {
public:
    explicit TmpfsMount(std::size_t sizeBytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &why() const { return m_why; }
    const std::filesystem::path &path() const { return m_path; }

    // Turns the mounted file system read-only; false if that failed.
    bool makeReadOnly();

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_why;
};

inline TmpfsMount::TmpfsMount(std::size_t sizeBytes)
{
#ifdef __linux__
    if (::geteuid() != 0) {
        m_why = "mounting a tmpfs needs root";
        return;
    }
    std::random_device random;
    m_path = std::filesystem::temp_directory_path()
        / ("mokemoke-tmpfs-" + std::to_string(random()) + std::to_string(random()));
    std::error_code error;
    if (!std::filesystem::create_directory(m_path, error)) {
        m_why = "no mount point: " + error.message();
        m_path.clear();
        return;
    }
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_why = std::string("this sandbox cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
#else
    (void)sizeBytes;
    m_why = "tmpfs mounts are a Linux feature";
#endif
}

inline TmpfsMount::~TmpfsMount()
{
#ifdef __linux__
    if (m_mounted)
        ::umount2(m_path.c_str(), MNT_DETACH);
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
#endif
}

inline bool TmpfsMount::makeReadOnly()
{
#ifdef __linux__
    return m_mounted && ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
}
