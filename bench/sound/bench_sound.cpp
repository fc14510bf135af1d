// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The mixer's costs: mixing busy channels against real time, opening and
// converting the bundled sounds, a click on a slot, and the memory held after
// 10,000 plays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "tools/assetgen/assetgen.h"
#include "sound/effectslots.h"
#include "sound/freedmemory.h"
#include "sound/mixer.h"
#include "sound/mixqueues.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"

using namespace sound;

namespace {

// The bundled sounds, written once into a temporary folder for the whole run.
class BundledSounds {
public:
    BundledSounds() { assetgen::writeSounds(dir()); }
    const std::filesystem::path &dir() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

const BundledSounds &sounds()
{
    static const BundledSounds s;
    return s;
}

// The story's six slots on a mixer without a device, filled as at start-up;
// whoever holds the queues mixes them, as the audio callback would.
struct OfflineSlots {
    std::shared_ptr<MixQueues> queues = std::make_shared<MixQueues>(MixSpec{48000, 2, MixSpec::Format::S16});
    Mixer mix{queues};
    EffectSlots slots{mix, sounds().dir()};

    OfflineSlots()
    {
        mix.setChannels(EffectSlots::kChannelMask);
        slots.fill("1.wav");
    }
};

// Resident set size in KiB, or -1 where /proc/self/statm does not exist.
double residentKiB()
{
#ifdef __linux__
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, resident = 0;
        const int n = std::fscanf(f, "%lu %lu", &size, &resident);
        std::fclose(f);
        if (n == 2)
            return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
    }
#endif
    return -1;
}

// Bytes the allocator has handed out and not had back (small and mmapped
// blocks), in KiB (glibc), or -1.
double heapInUseKiB()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // Large blocks come straight from mmap and are counted apart.
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;
#else
    return -1;
#endif
}

constexpr std::size_t kBlock = 256;  // half the device's callback block: a finer unit

// Six channels all playing at once, for as long as the benchmark runs: the
// work of the audio callback. x_realtime is seconds of sound mixed per second
// of CPU time.
template <typename Sample>
void mixSixBusyChannels(benchmark::State &state, MixSpec::Format format)
{
    const int rate = int(state.range(0));
    const int channels = int(state.range(1));
    const auto queues = std::make_shared<MixQueues>(MixSpec{rate, channels, format});
    Mixer mix(queues);
    mix.setChannels(EffectSlots::kChannelMask);
    const char *names[] = {"1.wav", "moji.wav", "2.wav", "baku.wav", "2.wav", "baku.wav"};
    for (int c = 0; c < 6; ++c)
        mix.play(c, mix.openWave(sounds().dir() / names[c]), 1000000000);
    std::vector<Sample> out(kBlock * std::size_t(channels));
    for (auto _ : state) {
        queues->render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"]
        = benchmark::Counter(double(kBlock) / rate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames/s"] = benchmark::Counter(double(kBlock), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MixSixBusyChannels_S16(benchmark::State &state)
{
    mixSixBusyChannels<std::int16_t>(state, MixSpec::Format::S16);
}
void BM_MixSixBusyChannels_F32(benchmark::State &state) { mixSixBusyChannels<float>(state, MixSpec::Format::F32); }
BENCHMARK(BM_MixSixBusyChannels_S16)->Args({44100, 2})->Args({48000, 2});
BENCHMARK(BM_MixSixBusyChannels_F32)->Args({48000, 2});

// Opening a bundled sound: reading the file, checking it and converting it
// with SDL's converter to the output format, then giving it back.
void openAndFree(benchmark::State &state, const char *name)
{
    Mixer mix(std::make_shared<MixQueues>(MixSpec{int(state.range(0)), 2, MixSpec::Format::S16}));
    const auto file = sounds().dir() / name;
    for (auto _ : state) {
        const WaveHandle w = mix.openWave(file);
        benchmark::DoNotOptimize(w);
        mix.freeWaveAndStopItsSounds(w);
    }
    state.SetLabel(name);
}
void BM_OpenClick(benchmark::State &state) { openAndFree(state, "1.wav"); }
void BM_OpenCaptionBlip(benchmark::State &state) { openAndFree(state, "moji.wav"); }
void BM_OpenChime(benchmark::State &state) { openAndFree(state, "2.wav"); }
void BM_OpenExplosion(benchmark::State &state) { openAndFree(state, "baku.wav"); }
BENCHMARK(BM_OpenClick)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCaptionBlip)->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenChime)->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenExplosion)->Arg(48000)->Unit(benchmark::kMicrosecond);

// 10,000 plays through the effect slots as the story makes them: a click on
// slot 0 and a caption blip on slot 1 by turns, now and then the cue (slot 1)
// and the explosion (slot 2). Each play is followed by 43 ms of mixing (eight
// device blocks), except for a burst of 1,000 plays with one block each, as
// fast clicking would, which runs the queues into the 99-sound limit. Then
// everything is mixed until silent. The resident size after must be back where
// it was before: the replaced waves are reclaimed.
void BM_Memory10000Plays(benchmark::State &state)
{
    struct Effect {
        int slot;
        const char *name;
    };
    auto effect = [](int i) -> Effect {
        if (i % 97 == 96)
            return {2, "baku.wav"};
        if (i % 89 == 88)
            return {1, "2.wav"};
        return i % 2 ? Effect{1, "moji.wav"} : Effect{0, "1.wav"};
    };
    OfflineSlots story;
    const auto &queues = story.queues;
    Mixer &mix = story.mix;
    EffectSlots &slots = story.slots;
    std::vector<std::int16_t> out(kBlock * 2);
    auto renderUntilSilent = [&] {
        while (queues->queuedSounds() > 0)
            queues->render(out.data(), kBlock);
        mix.setChannels(EffectSlots::kChannelMask);  // frees the samples of the sounds that ended
        // Silent now: the output would rest and give the freed memory back.
        freedmemory::giveBackIfWorthIt();
    };
    auto run = [&](int plays, int burstFrom, int burstTo, double *peak, int *refused) {
        for (int i = 0; i < plays; ++i) {
            const Effect e = effect(i);
            const int queued = queues->queuedSounds();
            slots.play(e.slot, e.name);
            if (refused && queues->queuedSounds() == queued)
                ++*refused;
            const int blocks = i >= burstFrom && i < burstTo ? 1 : 8;
            for (int b = 0; b < blocks; ++b)
                queues->render(out.data(), kBlock);
            if (peak && i % 100 == 0)
                *peak = std::max(*peak, residentKiB());
        }
        renderUntilSilent();
    };

    for (auto _ : state) {
        state.PauseTiming();
        // Warm-up with a burst of its own: the allocator reaches its high-water
        // mark, which it keeps (glibc returns little of a fragmented heap).
        run(2000, 500, 1500, nullptr, nullptr);
        const double before = residentKiB();
        const double heapBefore = heapInUseKiB();
        const std::size_t wavesBefore = mix.cache()->waveCount();
        state.ResumeTiming();

        double peak = before;
        int refused = 0;
        run(10000, 4000, 5000, &peak, &refused);

        state.PauseTiming();
        const double after = residentKiB();
        const double heapAfter = heapInUseKiB();
        state.counters["rss_before_KiB"] = before;
        state.counters["rss_peak_KiB"] = peak;
        state.counters["rss_after_KiB"] = after;
        state.counters["rss_growth_KiB"] = after - before;
        state.counters["heap_in_use_before_KiB"] = heapBefore;
        state.counters["heap_in_use_after_KiB"] = heapAfter;
        state.counters["waves_before"] = double(wavesBefore);
        state.counters["waves_after"] = double(mix.cache()->waveCount());
        state.counters["plays_refused"] = refused;
        state.ResumeTiming();
    }
    slots.release();
}
BENCHMARK(BM_Memory10000Plays)->Iterations(1)->Unit(benchmark::kMillisecond);

// A ten-minute 8-bit 1 kHz sound as the click, 78 clicks as the story makes
// them (the start-up fill, then one play on slot 0 per click, all still
// queued): the converted samples are held once, whatever the number of
// clicks. heap_growth / one_conversion stays near 1.
void BM_Memory78LongClicks(benchmark::State &state)
{
    constexpr std::uint32_t kRate = 1000;
    constexpr std::size_t kFrames = 600 * kRate;
    const TempFolder folder;
    const std::filesystem::path &dir = folder.path();
    {
        // An 8-bit mono file's worth of a slow square wave.
        wavtest::Bytes samples(kFrames);
        for (std::size_t i = 0; i < kFrames; ++i)
            samples[i] = (i / 5) % 2 ? 160 : 96;
        wavtest::writeFile(dir / "1.wav", wavtest::wav8(kRate, 1, samples));
    }
    for (auto _ : state) {
        const auto queues = std::make_shared<MixQueues>(MixSpec{44100, 2, MixSpec::Format::S16});
        Mixer mix(queues);
        mix.setChannels(EffectSlots::kChannelMask);
        const double heapBefore = heapInUseKiB();
        EffectSlots slots(mix, dir);
        slots.fill("1.wav");
        const double oneConversion = double(mix.cache()->sampleBytes()) / 1024.0;
        double peak = heapInUseKiB();
        std::vector<std::int16_t> out(kBlock * 2);
        for (int click = 0; click < 78; ++click) {
            slots.play(0, "1.wav");
            queues->render(out.data(), kBlock);
            peak = std::max(peak, heapInUseKiB());
        }
        state.PauseTiming();
        state.counters["one_conversion_MiB"] = oneConversion / 1024.0;
        state.counters["heap_growth_MiB"] = (peak - heapBefore) / 1024.0;
        state.counters["growth_per_conversion"] = (peak - heapBefore) / oneConversion;
        state.counters["queued"] = queues->queuedSounds();
        state.counters["rss_MiB"] = residentKiB() / 1024.0;
        slots.release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Memory78LongClicks)->Iterations(1)->Unit(benchmark::kMillisecond);

// A click as the story makes it on a slot: the wave opened again (its samples
// shared with the one it replaces), queued, the one before let go; then one
// block mixed, as the audio callback would. With arg 1 the slot takes turns
// between two sounds, so that every click also frees the samples of the sound
// before it: the freeing costs microseconds, and memory goes back to the
// system only when the output rests.
void BM_ClickOnASlot(benchmark::State &state)
{
    const bool alternate = state.range(0) != 0;
    OfflineSlots story;
    std::vector<std::int16_t> out(kBlock * 2);
    int click = 0;
    for (auto _ : state) {
        story.slots.play(1, alternate && click++ % 2 ? "2.wav" : "moji.wav");
        story.queues->render(out.data(), kBlock);
        // Played out at once, so that the queue never fills up over a run.
        story.queues->stopAll();
    }
    story.slots.release();
}
BENCHMARK(BM_ClickOnASlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
