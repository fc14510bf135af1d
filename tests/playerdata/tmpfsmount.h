// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

// A small real file system of its own for one test: a tmpfs of a fixed size,
// mounted on a fresh folder and unmounted again afterwards. Only root on Linux
// may mount; elsewhere mounted() is false and why() says so, and the test
// skips (the same failures are also injected through FaultyFileSystem).
class TmpfsMount {
public:
    explicit TmpfsMount(std::size_t sizeBytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return mounted_; }
    const std::string &why() const { return why_; }
    const std::filesystem::path &path() const { return path_; }

    // Turns the mounted file system read-only; false if that failed.
    bool makeReadOnly();

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};
