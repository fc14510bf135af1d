// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/wavefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "files/pathtext.h"
#include "files/plainfile.h"
#include "sound/mixererror.h"

namespace sound::wavefile {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The tail of KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (01 00).
constexpr std::uint8_t kPcmGuidTail[14]
    = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
bool tagIs(const std::uint8_t *p, const char (&tag)[5])
{
    return p[0] == std::uint8_t(tag[0]) && p[1] == std::uint8_t(tag[1]) && p[2] == std::uint8_t(tag[2])
        && p[3] == std::uint8_t(tag[3]);
}

std::string named(std::string_view name, std::string_view reason)
{
    std::string msg;
    msg.reserve(name.size() + reason.size() + 2);
    msg.append(name).append(": ").append(reason);
    return msg;
}

// What the file holds is no sound we play.
[[noreturn]] void refuse(std::string_view name, std::string_view reason) { throw MixerError(named(name, reason)); }

// The file could not be had at all.
[[noreturn]] void cannotRead(std::string_view name, std::string_view reason)
{
    throw FileAccessError(named(name, reason));
}

// "RIFF", the RIFF size and "WAVE".
constexpr std::size_t kHeaderBytes = 12;

struct Chunk {
    std::size_t offset;  // of the chunk's payload
    std::size_t size;  // of the payload, known to lie inside the file
};

}  // namespace

PcmView parse(std::span<const std::uint8_t> bytes, std::string_view name)
{
    const std::size_t total = bytes.size();
    const std::uint8_t *b = bytes.data();
    if (total < 12)
        refuse(name, "not a RIFF WAVE file (too short for its header)");
    if (!tagIs(b, "RIFF") || !tagIs(b + 8, "WAVE"))
        refuse(name, "not a RIFF WAVE file");
    // The RIFF size counts everything after its own field; bytes beyond it are
    // ignored, but a RIFF chunk that claims more than the file holds is refused.
    const std::uint64_t riffEnd = std::uint64_t(le32(b + 4)) + 8;
    if (riffEnd > total)
        refuse(name, "the RIFF size runs past the end of the file");
    if (riffEnd < 12)
        refuse(name, "the RIFF size is too small for a WAVE file");

    std::optional<Chunk> fmt, data;
    std::uint64_t pos = 12;
    while (pos < riffEnd) {
        if (riffEnd - pos < 8)
            refuse(name, "a chunk header runs past the end of the file");
        const std::uint8_t *h = b + pos;
        const std::uint64_t size = le32(h + 4);
        const std::uint64_t start = pos + 8;
        if (size > riffEnd - start)
            refuse(name, "a chunk's size runs past the end of the file");
        if (tagIs(h, "fmt ") && !fmt)
            fmt = Chunk{std::size_t(start), std::size_t(size)};
        else if (tagIs(h, "data") && !data)
            data = Chunk{std::size_t(start), std::size_t(size)};
        // Odd-size chunks are followed by one pad byte; the last chunk may lack it.
        pos = start + size + (size & 1u);
    }
    if (!fmt)
        refuse(name, "no format chunk");
    if (!data)
        refuse(name, "no data chunk");
    if (fmt->size < 16)
        refuse(name, "the format chunk is too short");

    const std::uint8_t *f = b + fmt->offset;
    std::uint16_t tag = le16(f);
    const std::uint16_t channels = le16(f + 2);
    const std::uint32_t rate = le32(f + 4);
    const std::uint16_t blockAlign = le16(f + 12);
    const std::uint16_t bits = le16(f + 14);
    if (tag == kFormatExtensible) {
        // WAVEFORMATEXTENSIBLE: cbSize 22, then valid bits, channel mask, sub-format.
        if (fmt->size < 40 || le16(f + 16) < 22)
            refuse(name, "the extensible format chunk is too short");
        const std::uint8_t *guid = f + 24;
        // Compared byte by byte (not memcmp): the sanitizer build sees every read.
        const bool pcm = le16(guid) == kFormatPcm && std::equal(guid + 2, guid + 16, kPcmGuidTail);
        if (!pcm)
            refuse(name, "not PCM (compressed or other sub-format)");
        const std::uint16_t validBits = le16(f + 18);
        if (validBits != 0 && validBits != bits)
            refuse(name, "unsupported sample size (only 8 or 16 bits)");
        tag = kFormatPcm;
    }
    if (tag != kFormatPcm)
        refuse(name, "not PCM (format tag " + std::to_string(tag) + ")");
    if (channels == 0)
        refuse(name, "no channels");
    if (channels > kMaxChannels)
        refuse(name, "too many channels (" + std::to_string(channels) + ")");
    if (bits != 8 && bits != 16)
        refuse(name, "unsupported sample size of " + std::to_string(bits) + " bits (only 8 or 16)");
    if (rate < kMinRate || rate > kMaxRate)
        refuse(name, "unsupported sample rate (" + std::to_string(rate) + " Hz)");
    const std::size_t frameBytes = std::size_t(channels) * (bits / 8);
    if (blockAlign != frameBytes)
        refuse(name, "the block alignment does not match the format");

    const std::size_t frames = data->size / frameBytes;
    if (frames == 0)
        refuse(name, "the data chunk is empty");
    PcmView v;
    v.channels = channels;
    v.rate = rate;
    v.bitsPerSample = bits;
    v.frames = frames;
    v.data = bytes.subspan(data->offset, frames * frameBytes);
    return v;
}

std::vector<std::uint8_t> readSoundBytes(const std::filesystem::path &file)
{
    const std::string name = files::utf8Text(file);
    // A folder cannot be read, and a pipe or a device could block the window's
    // thread for ever or never end: only a plain file is a sound.
    files::PlainFile plain(file);
    if (plain.notPlain())
        cannotRead(name, "cannot read the file (" + plain.why() + ")");
    if (!plain.isOpen())
        cannotRead(name, "cannot open the file (" + plain.why() + ")");
    // Reads into bytes until it holds `most` of them or the file ends.
    std::vector<std::uint8_t> bytes;
    const auto readUpTo = [&](std::size_t most) {
        if (!plain.appendUpTo(bytes, most))
            cannotRead(name, "cannot read the file (" + plain.why() + ")");
    };
    // The header says how much of the file is the sound; nothing past that
    // is read, and nothing at all of a file that is no sound or claims more
    // than a sound effect may hold (a garbage file may be huge).
    readUpTo(kHeaderBytes);
    if (bytes.size() < kHeaderBytes || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return bytes;  // parse names what is wrong with it
    const std::uint64_t riffEnd = std::uint64_t(le32(bytes.data() + 4)) + 8;
    if (riffEnd > kMaxFileBytes)
        refuse(name,
               "the RIFF size runs past what a sound effect may hold (" + std::to_string(riffEnd) + " > "
                   + std::to_string(kMaxFileBytes) + " bytes)");
    bytes.reserve(std::size_t(std::min<std::uint64_t>(riffEnd, plain.size())));
    readUpTo(std::size_t(riffEnd));
    return bytes;
}

}  // namespace sound::wavefile
