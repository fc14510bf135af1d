// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// End to end on a real sound server: the bundled click goes through SDL2's
// output into a private PulseAudio null sink (test.sh starts it and names it
// in MOKEMOKE_TEST_SINK), and `parec` records the sink's monitor.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/assetgen.h"
#include "sound/effectslots.h"
#include "tests/sound/heard.h"
#include "tests/support/samples.h"
#include "tests/support/soundcapture.h"
#include "tests/support/tempfolder.h"
#include "sound/mixer.h"

using namespace sound;

namespace {

constexpr int kRate = SoundCapture::kRate;  // the recording is mono
constexpr std::size_t kGapSlack = kRate / 50;  // 20 ms: the longest gap a busy machine is forgiven
using Clock = SoundCapture::Clock;

// Polls until `done` holds or `seconds` pass; returns whether it held. The
// recorder reads on a thread of its own meanwhile.
bool waitFor(const std::function<bool()> &done, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// RMS of `count` recorded samples from `from` on (fewer at the recording's end).
double rmsAt(const std::vector<std::int16_t> &s, std::size_t from, std::size_t count)
{
    from = std::min(from, s.size());
    return rms(std::span(s).subspan(from, std::min(count, s.size() - from)));
}

double energy(const std::vector<std::int16_t> &s, std::size_t from)
{
    double e = 0;
    for (std::size_t i = from; i < s.size(); ++i)
        e += double(s[i]) * s[i];
    return e;
}

// The first sample louder than `level` at or after `from`, or npos.
std::size_t firstLoud(const std::vector<std::int16_t> &s, std::size_t from, int level)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::abs(int(s[i])) > level)
            return i;
    return std::string::npos;
}

// The sums of a normalised correlation between the recording at `at` and
// `ref`; sums of neighbouring stretches add up.
struct Correlation {
    double sr = 0, ss = 0, rr = 0;

    // 1 is the same shape at any level.
    double score() const { return ss > 0 && rr > 0 ? sr / std::sqrt(ss * rr) : 0.0; }
    Correlation &operator+=(const Correlation &other)
    {
        sr += other.sr;
        ss += other.ss;
        rr += other.rr;
        return *this;
    }
};

Correlation correlate(const std::vector<std::int16_t> &s, std::size_t at, const std::vector<std::int16_t> &ref)
{
    Correlation c;
    for (std::size_t i = 0; i < ref.size() && at + i < s.size(); ++i) {
        c.sr += double(s[at + i]) * ref[i];
        c.ss += double(s[at + i]) * s[at + i];
        c.rr += double(ref[i]) * ref[i];
    }
    return c;
}

// How well the recording at `at` matches `ref`.
double match(const std::vector<std::int16_t> &s, std::size_t at, const std::vector<std::int16_t> &ref)
{
    return correlate(s, at, ref).score();
}

// Where `ref` best matches the recording between `lo` and `hi`.
std::size_t bestMatch(const std::vector<std::int16_t> &s, std::size_t lo, std::size_t hi,
                      const std::vector<std::int16_t> &ref)
{
    std::size_t best = lo;
    double score = -2;
    for (std::size_t i = lo; i < hi; ++i) {
        const double m = match(s, i, ref);
        if (m > score) {
            score = m;
            best = i;
        }
    }
    return best;
}

// How well the recording holds `ref` from `at` on when each of its eighths
// may come up to `slack` samples from where the one before it ended: the
// normalised correlation of the eighths, each where it fits best. A machine
// too busy to feed the server, or to read the recorder, in time puts a short
// gap into the click (the server plays or records nothing meanwhile); that
// says nothing of what the mixer gave, and shifts the rest of the click. A
// wrong sound still fits no better than it does whole.
double matchAllowingGaps(const std::vector<std::int16_t> &s, std::size_t at, const std::vector<std::int16_t> &ref,
                         std::size_t slack)
{
    constexpr std::size_t kPieces = 8;
    const std::size_t piece = ref.size() / kPieces;
    Correlation inPieces;
    std::size_t next = at;  // where the piece would lie with no gap before it
    for (std::size_t k = 0; k < kPieces && piece > 0; ++k) {
        const std::vector<std::int16_t> part(ref.begin() + std::ptrdiff_t(k * piece),
                                             ref.begin() + std::ptrdiff_t((k + 1) * piece));
        // The first piece starts the click where it was found.
        const std::size_t lo = k == 0 ? at : (next > slack ? next - slack : 0);
        const std::size_t placed = bestMatch(s, lo, k == 0 ? at + 1 : next + slack, part);
        inPieces += correlate(s, placed, part);
        next = placed + piece;
    }
    return std::max(inPieces.score(), match(s, at, ref));  // whole, the click fits at least as well
}

// A new output stream settles for a moment after it opens (the server may
// drop the first few milliseconds it is given); the program opens its output
// long before the first click, and so do these tests: they wait until the
// device has pulled 300 ms from the mixer.
bool waitUntilHeard(const Mixer &mix)
{
    const std::uint64_t enough = std::uint64_t(mix.queues()->spec().rate) * 3 / 10;
    return waitFor([&] { return mix.queues()->framesRendered() >= enough; }, 10.0);
}

class RealOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *sink = std::getenv("MOKEMOKE_TEST_SINK");
        if (!sink || !*sink)
            GTEST_SKIP() << "MOKEMOKE_TEST_SINK is not set: no private sound server (test.sh starts one)";
        m_sink = sink;
        assetgen::writeSounds(m_dir.path());
        // What one click should bring: its samples in mono at the capture rate.
        wavtest::OfflineMixer reference(MixSpec{kRate, 1, MixSpec::Format::S16});
        m_click = wavtest::heardAlone(reference, reference.mixer.openWave(m_dir.path() / "1.wav"));
        m_clickEnergy = energy(m_click, 0);
        m_clickStart.assign(m_click.begin(), m_click.begin() + 256);
    }
    std::vector<std::int16_t> m_click, m_clickStart;  // the whole click, its first 6 ms
    double m_clickEnergy = 0;
    std::string m_sink;
    TempFolder m_dir;
};

}  // namespace

TEST_F(RealOutput, TheClickArrivesAtTheSink)
{
    SoundCapture cap;
    ASSERT_TRUE(cap.start(m_sink)) << cap.error();
    // The monitor runs: wait for 200 ms of (silent) recording.
    ASSERT_TRUE(waitFor([&] { return cap.sampleCount() >= kRate / 5; }, 10.0)) << "parec delivered nothing";

    Mixer mix;
    mix.setActivated(true);
    mix.setChannels(63);
    EffectSlots slots(mix, m_dir.path());
    slots.fill("1.wav");
    ASSERT_TRUE(slots.slot(0));
    ASSERT_TRUE(waitUntilHeard(mix));

    const std::size_t before = cap.sampleCount();
    EXPECT_LT(rmsAt(cap.samples(), 0, before), 50.0) << "the sink was not silent before the click";
    slots.play(0, "1.wav");
    EXPECT_EQ(mix.queues()->queuedSounds(0), 1);

    std::size_t at = std::string::npos;
    const bool heard = waitFor([&] { return (at = firstLoud(cap.samples(), before, 300)) != std::string::npos; }, 10.0);
    ASSERT_TRUE(heard) << "no click in " << (cap.sampleCount() - before) << " recorded samples";
    // The whole click arrives, in its own shape, and then silence again.
    ASSERT_TRUE(waitFor([&] { return cap.sampleCount() >= at + kRate / 2; }, 10.0));
    at = bestMatch(cap.samples(), at > 64 ? at - 64 : 0, at + 64, m_click);
    EXPECT_GT(matchAllowingGaps(cap.samples(), at, m_click, kGapSlack), 0.9) << "the recording is not the click";
    EXPECT_LT(rmsAt(cap.samples(), at + m_click.size() + kRate / 100, kRate / 5), 50.0)
        << "sound went on after the click";
    const double ratio = energy(cap.samples(), before) / m_clickEnergy;
    EXPECT_GT(ratio, 0.8) << "the click arrived only in part";
    EXPECT_LT(ratio, 1.2) << "more than one click arrived";
    EXPECT_TRUE(waitFor([&] { return mix.queues()->queuedSounds() == 0; }, 5.0));
}

TEST_F(RealOutput, ClicksOnOneChannelFollowEachOtherInFull)
{
    SoundCapture cap;
    ASSERT_TRUE(cap.start(m_sink)) << cap.error();
    ASSERT_TRUE(waitFor([&] { return cap.sampleCount() >= kRate / 5; }, 10.0));

    Mixer mix;
    mix.setActivated(true);
    mix.setChannels(63);
    EffectSlots slots(mix, m_dir.path());
    slots.fill("1.wav");
    ASSERT_TRUE(waitUntilHeard(mix));
    const std::size_t before = cap.sampleCount();
    for (int i = 0; i < 3; ++i)
        slots.play(0, "1.wav");

    // The three clicks come one after another, each in full: the second starts
    // where the first ends (60 ms later), the third 60 ms after that. A glitch
    // of the sound server (an underrun on a busy machine) can only add silence
    // between them; a click cut short would bring the next one forward.
    std::size_t first = std::string::npos;
    ASSERT_TRUE(waitFor(
        [&] {
            first = firstLoud(cap.samples(), before, 300);
            return first != std::string::npos && cap.sampleCount() > first + kRate;
        },
        10.0))
        << "no click in " << (cap.sampleCount() - before) << " recorded samples";
    const std::size_t len = m_click.size();
    std::vector<std::size_t> starts{bestMatch(cap.samples(), first > 64 ? first - 64 : 0, first + 64, m_clickStart)};
    for (int i = 1; i < 3; ++i)
        starts.push_back(
            bestMatch(cap.samples(), starts.back() + len * 9 / 10, starts.back() + len + kRate / 10, m_clickStart));
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(match(cap.samples(), starts[std::size_t(i)], m_clickStart), 0.9) << "click " << i;
    for (int i = 1; i < 3; ++i) {
        const double gapMs = 1000.0 * double(starts[std::size_t(i)] - starts[std::size_t(i) - 1]) / kRate;
        EXPECT_GE(gapMs, 1000.0 * double(len) / kRate - 0.1) << "click " << i << " cut the one before short";
        EXPECT_LE(gapMs, 100.0) << "click " << i << " came late";
    }
    // Three clicks' worth of energy, no more, no less.
    const double ratio = energy(cap.samples(), before) / m_clickEnergy;
    EXPECT_GT(ratio, 3 * 0.8);
    EXPECT_LT(ratio, 3 * 1.2);
    EXPECT_TRUE(waitFor([&] { return mix.queues()->queuedSounds() == 0; }, 5.0));
}

// How many playback streams the sound server has, from `pactl`; -1 if unknown.
int playbackStreams()
{
    FILE *p = popen("pactl list short sink-inputs 2>/dev/null", "r");
    if (!p)
        return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(p)) != EOF;)
        lines += c == '\n';
    return pclose(p) == 0 ? lines : -1;
}

// Silent, the output leaves the sound server alone (its stream goes away);
// the next click opens it again and arrives whole.
TEST_F(RealOutput, TheOutputRestsWhenSilentAndTheNextClickIsHeardWhole)
{
    SoundCapture cap;
    ASSERT_TRUE(cap.start(m_sink)) << cap.error();
    ASSERT_TRUE(waitFor([&] { return cap.sampleCount() >= kRate / 5; }, 10.0));
    const int others = playbackStreams();  // none: parec records, it plays nothing
    ASSERT_GE(others, 0) << "pactl did not answer";

    Mixer mix;
    mix.setActivated(true);
    mix.setChannels(63);
    EffectSlots slots(mix, m_dir.path());
    slots.fill("1.wav");
    EXPECT_TRUE(waitFor([&] { return playbackStreams() == others; }, 10.0)) << "the output never rested";

    const std::size_t before = cap.sampleCount();
    slots.play(0, "1.wav");
    std::size_t at = std::string::npos;
    ASSERT_TRUE(waitFor(
        [&] {
            at = firstLoud(cap.samples(), before, 300);
            return at != std::string::npos && cap.sampleCount() >= at + kRate / 2;
        },
        10.0))
        << "no click after the rest";
    at = bestMatch(cap.samples(), at > 64 ? at - 64 : 0, at + 64, m_click);
    EXPECT_GT(matchAllowingGaps(cap.samples(), at, m_click, kGapSlack), 0.9) << "the recording is not the click";
    const double ratio = energy(cap.samples(), before) / m_clickEnergy;
    EXPECT_GT(ratio, 0.8) << "the click arrived only in part";
    EXPECT_LT(ratio, 1.2);
    EXPECT_TRUE(waitFor([&] { return playbackStreams() == others; }, 10.0)) << "no rest after the click";
}
