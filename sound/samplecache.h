// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "sound/waveconvert.h"
#include "sound/wavemixer.h"

namespace sound {

class MixQueues;

// The mixer's open waves: each handle and the converted samples behind it.
// The samples of a file are shared by every handle opened from the same
// unchanged file, and freed once no handle and no queued sound refers to them.
//
// Window thread only. Nothing here frees by itself: `reclaim` does, when its
// owner calls it, so that the owner decides which calls may take the time.
class SampleCache {
public:
    // Converts to the queues' format; what they still play is never freed.
    explicit SampleCache(const MixQueues &queues);
    SampleCache(const SampleCache &) = delete;
    SampleCache &operator=(const SampleCache &) = delete;

    // Reads and converts the whole file, or shares what an open of the same
    // unchanged file converted. Throws MixerError naming the file and why; a
    // file whose content was refused once is refused with the same message,
    // unread, until its size or its time of change differ (one that could
    // not be read is tried again every time).
    WaveHandle open(const std::filesystem::path &file);
    // The same from bytes already in memory (never shared with another
    // handle); `name` is used in the error messages.
    WaveHandle open(std::span<const std::uint8_t> bytes, std::string_view name);
    // The samples of an open handle. A null or unknown handle is refused
    // with a MixerError that starts with `what`.
    const ConvertedWave &wave(WaveHandle handle, const char *what) const;
    // Lets the handle go (refused as by `wave`); its samples stay until
    // `reclaim` finds nothing else refers to them.
    void release(WaveHandle handle, const char *what);
    // Frees the samples that no handle and no queued sound refers to any
    // more, and hands memory back to the system once enough has been freed.
    void reclaim();

    std::size_t waveCount() const { return m_handles.size(); }  // open handles
    // Bytes of converted samples held (each shared conversion counted once).
    std::size_t sampleBytes() const;

private:
    struct Held {
        ConvertedWave wave;
        int handles = 0;
        std::filesystem::path file;  // empty for sounds not opened from a file
    };
    // What makes a file the same file again.
    using FileKey = std::tuple<std::filesystem::path, std::uintmax_t, std::filesystem::file_time_type>;

    Held &heldBy(WaveHandle handle, const char *what) const;
    Held *keep(ConvertedWave wave);
    WaveHandle adopt(Held *held);

    const MixQueues &m_queues;
    std::unordered_map<std::uint64_t, Held *> m_handles;
    std::uint64_t m_nextHandle = 1;  // never reused: a stale handle is refused
    std::unordered_map<const Held *, std::unique_ptr<Held>> m_held;
    std::map<FileKey, Held *> m_byFile;
    // The last refusal of each file by name, and the version it refused.
    std::map<std::filesystem::path, std::pair<FileKey, std::string>> m_refused;
    std::vector<Held *> m_orphans;  // no handle left, maybe still queued
};

}  // namespace sound
