// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/samplecache.h"

#include <algorithm>
#include <new>
#include <string>
#include <system_error>

#include "sound/freedmemory.h"
#include "sound/mixqueues.h"
#include "files/pathtext.h"
#include "sound/wavefile.h"

namespace sound {

SampleCache::SampleCache(const MixQueues &queues)
    : m_queues(queues)
{
}

WaveHandle SampleCache::open(const std::filesystem::path &file)
{
    const std::string name = files::utf8Text(file);
    // The same file, unchanged since it was converted, is not read again:
    // a new handle shares the samples that are still held. Unchanged since
    // what it holds was refused, it is refused again without being read.
    std::error_code ec;
    const std::filesystem::path key = file.lexically_normal();
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const auto changed = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
    const FileKey fileKey{key, size, changed};
    if (!ec) {
        if (auto it = m_byFile.find(fileKey); it != m_byFile.end())
            return adopt(it->second);
        if (auto it = m_refused.find(key); it != m_refused.end() && it->second.first == fileKey)
            throw MixerError(it->second.second);
    }
    try {
        const std::vector<std::uint8_t> bytes = wavefile::readSoundBytes(file);
        Held *kept = keep(convertWave(bytes, m_queues.spec(), name));
        if (!ec) {
            // A stale entry for an older version of this file stays valid for
            // its handles; only the newest version is found by name.
            std::erase_if(m_byFile, [&](const auto &e) { return std::get<0>(e.first) == key; });
            m_refused.erase(key);
            kept->file = key;
            m_byFile.emplace(fileKey, kept);
        }
        return adopt(kept);
    } catch (const FileAccessError &) {
        // Not remembered: a file whose mode is mended, or a disk that
        // answers again, opens at the next try without any change of its own.
        throw;
    } catch (const MixerError &e) {
        if (!ec)
            m_refused.insert_or_assign(key, std::pair{fileKey, std::string(e.what())});
        throw;
    } catch (const std::bad_alloc &) {
        throw MixerError(name + ": not enough memory for the sound");
    }
}

WaveHandle SampleCache::open(std::span<const std::uint8_t> bytes, std::string_view name)
{
    try {
        return adopt(keep(convertWave(bytes, m_queues.spec(), name)));
    } catch (const std::bad_alloc &) {
        throw MixerError(std::string(name) + ": not enough memory for the sound");
    }
}

SampleCache::Held *SampleCache::keep(ConvertedWave wave)
{
    auto held = std::make_unique<Held>();
    held->wave = std::move(wave);
    Held *kept = held.get();
    m_held.emplace(kept, std::move(held));
    return kept;
}

WaveHandle SampleCache::adopt(Held *held)
{
    const WaveHandle handle(m_nextHandle++);
    m_handles.emplace(handle.id(), held);
    ++held->handles;
    return handle;
}

SampleCache::Held &SampleCache::heldBy(WaveHandle handle, const char *what) const
{
    if (!handle)
        throw MixerError(std::string(what) + ": no wave (null handle)");
    const auto it = m_handles.find(handle.id());
    if (it == m_handles.end())
        throw MixerError(std::string(what) + ": not a wave of this mixer");
    return *it->second;
}

const ConvertedWave &SampleCache::wave(WaveHandle handle, const char *what) const { return heldBy(handle, what).wave; }

void SampleCache::release(WaveHandle handle, const char *what)
{
    Held &held = heldBy(handle, what);
    m_handles.erase(handle.id());
    if (--held.handles == 0 && std::find(m_orphans.begin(), m_orphans.end(), &held) == m_orphans.end())
        m_orphans.push_back(&held);
}

void SampleCache::reclaim()
{
    if (m_orphans.empty())
        return;
    // Only the look-up takes the queues' lock; the freeing comes after it, on
    // this thread, never in the audio callback.
    const std::vector<const ConvertedWave *> queued = m_queues.queuedWaves();
    std::vector<Held *> unused;
    std::erase_if(m_orphans, [&](Held *held) {
        if (held->handles > 0)
            return true;  // opened again meanwhile: no longer an orphan
        if (std::find(queued.begin(), queued.end(), &held->wave) != queued.end())
            return false;
        unused.push_back(held);
        return true;
    });
    for (Held *held : unused) {
        freedmemory::add(held->wave.data.size() * sizeof(std::int16_t));
        std::erase_if(m_byFile, [&](const auto &e) { return e.second == held; });
        m_held.erase(held);
    }
}

std::size_t SampleCache::sampleBytes() const
{
    std::size_t bytes = 0;
    for (const auto &[ptr, held] : m_held)
        bytes += held->wave.data.capacity() * sizeof(std::int16_t);
    return bytes;
}

}  // namespace sound
