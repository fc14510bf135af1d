// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading PCM wave files. Every failure throws MixerError (mixererror.h)
// naming the file and the reason, FileAccessError where the file could not be
// opened or read at all; the parser never reads past the bytes given.
namespace sound::wavefile {

// Limits beyond which a file is refused as absurd.
inline constexpr int kMaxChannels = 8;
inline constexpr std::uint32_t kMinRate = 1000;
inline constexpr std::uint32_t kMaxRate = 384000;
inline constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

// The PCM payload of a well-formed file: a view into the bytes that were parsed.
struct PcmView {
    int channels = 0;  // 1..kMaxChannels
    std::uint32_t rate = 0;  // frames per second
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)
    std::size_t frames = 0;  // whole frames in `data` (at least 1)
    std::span<const std::uint8_t> data;  // frames * channels * bitsPerSample / 8 bytes
};

// Walks the RIFF chunks of `bytes` (by their own sizes, odd sizes padded to
// even) and checks the format. `name` is used in the error messages.
PcmView parse(std::span<const std::uint8_t> bytes, std::string_view name);

// Reads a file's sound into memory: its RIFF header, and only when that is one
// of a sound no larger than kMaxFileBytes, the rest as far as the header says
// the sound goes. A missing or unreadable file, or a sound too large, is
// refused with a MixerError naming it; other faults are parse's to name.
std::vector<std::uint8_t> readSoundBytes(const std::filesystem::path &file);

}  // namespace sound::wavefile
