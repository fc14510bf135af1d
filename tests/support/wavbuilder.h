// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// Wave files made byte by byte for the tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"

namespace wavtest {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, low byte first, the byte order of RIFF files: 0x1234 becomes 34
// 12. Higher bits are dropped.
inline void put16(Bytes &b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Low half first keeps all four bytes little-endian: 0x00010002 becomes 02 00 01 00.
inline void put32(Bytes &b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Exactly four characters are read whatever the length of tag, so it must hold at least four;
// hence the trailing space in "fmt ".
inline void putTag(Bytes &b, const char *tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(tag[i]));
}

// One chunk with its header; `declared` overrides the size field (to lie).
inline Bytes chunk(const char *tag, const Bytes &payload, std::int64_t declared = -1, bool pad = true)
{
    Bytes b;
    putTag(b, tag);
    // Any negative value means the true payload length, so 0 is an override too. The size counts
    // neither the 8 header bytes nor the pad byte.
    put32(b, declared < 0 ? std::uint32_t(payload.size()) : std::uint32_t(declared));
    b.insert(b.end(), payload.begin(), payload.end());
    // RIFF chunks start at even offsets: a 3-byte payload gets one zero byte while its size field
    // stays 3.
    if (pad && (payload.size() & 1))
        b.push_back(0);
    return b;
}

inline Bytes fmtPayload(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        int blockAlign = -1)
{
    // Bytes per frame, with the bits rounded up to whole bytes: 2 channels of 12 bits give 2 *
    // ((12 + 7) / 8) = 4.
    const std::uint16_t align = blockAlign < 0 ? std::uint16_t(channels * ((bits + 7) / 8)) : std::uint16_t(blockAlign);
    Bytes b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    // The byte rate follows an overridden blockAlign as well.
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    return b;
}

// WAVEFORMATEXTENSIBLE with the given sub-format code (1 = PCM, 3 = float).
inline Bytes fmtExtensible(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes b = fmtPayload(0xFFFE, channels, rate, bits);
    put16(b, 22);  // cbSize
    put16(b, bits);  // valid bits
    put32(b, channels == 1 ? 0x4 : 0x3);
    // These two bytes open the 16-byte sub-format and the tail completes it; the extension is then
    // 2 + 4 + 2 + 14 = 22 bytes, as cbSize says.
    put16(b, subFormat);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
    return b;
}

// RIFF WAVE around the given chunks; `declared` overrides the RIFF size.
inline Bytes riff(std::initializer_list<Bytes> chunks, std::int64_t declared = -1, const char *form = "WAVE",
                  const char *magic = "RIFF")
{
    Bytes body;
    putTag(body, form);
    for (const Bytes &c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putTag(b, magic);
    // Counts the form tag and the chunks, not the first 8 bytes: one mono 16-bit sample gives 4 +
    // 24 + 10 = 38 in a file of 46 bytes.
    put32(b, declared < 0 ? std::uint32_t(body.size()) : std::uint32_t(declared));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes samples16(const std::vector<std::int16_t> &s)
{
    Bytes b;
    // The cast keeps the two's complement bits: -2 is stored as FE FF.
    for (std::int16_t v : s)
        put16(b, std::uint16_t(v));
    return b;
}

// A canonical 16-bit PCM file.
inline Bytes wav16(std::uint32_t rate, std::uint16_t channels, const std::vector<std::int16_t> &s)
{
    return riff({chunk("fmt ", fmtPayload(1, channels, rate, 16)), chunk("data", samples16(s))});
}

inline Bytes wav8(std::uint32_t rate, std::uint16_t channels, const Bytes &s)
{
    return riff({chunk("fmt ", fmtPayload(1, channels, rate, 8)), chunk("data", s)});
}

inline Bytes readFile(const std::filesystem::path &p)
{
    const std::string bytes = readBytes(p);
    return Bytes(bytes.begin(), bytes.end());
}

inline void writeFile(const std::filesystem::path &p, const Bytes &b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    // A failed open ends here too, because the stream is then already in its fail state.
    if (!f)
        throw std::runtime_error("cannot write " + p.string());
}

}  // namespace wavtest
