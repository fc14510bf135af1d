// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// With no audio device at all, switching the mixer on fails with SDL's message;
// with SDL's dummy driver the device path runs without a sound server.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/buildlacks.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"
#include "sound/sdlaudio.h"
#include "sound/mixer.h"

using namespace sound;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        set(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            set(m_name, m_old->c_str());
        else
            set(m_name, nullptr);
    }

private:
    // Windows' C library has its own calls; an empty value removes the
    // variable there.
    static void set(const char *name, const char *value)
    {
#ifdef _WIN32
        _putenv_s(name, value ? value : "");
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }

    const char *m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(NoDevice, SwitchingOnThrowsWithTheDevicesMessage)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "mokemoke_no_such_driver");
    sound::Mixer mix;
    try {
        mix.setActivated(true);
        FAIL() << "switched on without a device";
    } catch (const MixerError &e) {
        const std::string msg = e.what();
        // Our words, then SDL's reason, which names the driver it could not use.
        EXPECT_EQ(msg.rfind("音声出力を開始できません: ", 0), 0u) << msg;
        EXPECT_NE(msg.find("mokemoke_no_such_driver"), std::string::npos) << msg;
    }
    EXPECT_FALSE(mix.isActivated());
    // The mixer is still whole: it can be destroyed, and it refuses to play.
    mix.setChannels(63);
    EXPECT_THROW(mix.play(0, WaveHandle{}), MixerError);
    // Nothing was ever converted for an output: a wave cannot be opened.
    TempFolder dir;
    wavtest::writeFile(dir.path() / "a.wav", wavtest::wav16(44100, 1, {1, 2}));
    EXPECT_THROW(mix.openWave(dir.path() / "a.wav"), MixerError);
}

TEST(NoDevice, ASecondAttemptFailsTheSameWay)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "mokemoke_no_such_driver");
    sound::Mixer mix;
    EXPECT_THROW(mix.setActivated(true), MixerError);
    EXPECT_THROW(mix.setActivated(true), MixerError);
}

// SDL's "dummy" driver takes the output without a sound server: the whole
// device path (SDL's audio thread calling the mixer) runs, only unheard.
TEST(DummyDevice, TheCallbackMixesTheQueueAway)
{
    SKIP_IF_LACKING(lacks::sdlAudioThread);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Rests soon, so that the test sees it rest.
    DeviceOutput::Timing timing;
    timing.rest = std::chrono::milliseconds(200);
    sound::Mixer mix([] { return std::make_unique<SdlAudio>(); }, timing);
    mix.setActivated(true);
    mix.setChannels(63);
    ASSERT_NE(mix.queues(), nullptr);
    const MixQueues &queues = *mix.queues();
    const MixSpec spec = queues.spec();
    EXPECT_GE(spec.rate, 8000);
    EXPECT_TRUE(spec.channels == 1 || spec.channels == 2);
    TempFolder dir;
    // 0.1 s at 22050 Hz, 16-bit mono.
    wavtest::writeFile(dir.path() / "tone.wav", wavtest::wav16(22050, 1, std::vector<std::int16_t>(2205, 0x1010)));
    const WaveHandle w = mix.openWave(dir.path() / "tone.wav");
    const std::uint64_t before = queues.framesRendered();
    mix.play(0, w);
    mix.play(1, w);
    EXPECT_EQ(queues.queuedSounds(), 2);
    auto waitUntil = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    EXPECT_TRUE(waitUntil([&] { return queues.queuedSounds() == 0; }));
    // 0.1 s of sound, converted to the device's own rate, was mixed.
    EXPECT_GE(queues.framesRendered() - before, std::uint64_t(spec.rate) / 10);

    // Silent, the output rests: SDL's thread stops asking for frames ...
    EXPECT_TRUE(waitUntil([&] {
        const std::uint64_t seen = queues.framesRendered();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return queues.framesRendered() == seen;
    }));
    // ... and the next sound wakes it at once.
    mix.play(2, w);
    EXPECT_TRUE(waitUntil([&] { return queues.queuedSounds() == 0; }));

    // Switched off, nothing plays; switched on again, the same waves play in
    // the same format.
    mix.play(0, w, 1000);  // long enough to be still playing
    mix.setActivated(false);  // drops the queue
    EXPECT_FALSE(mix.isActivated());
    EXPECT_EQ(queues.queuedSounds(), 0);
    EXPECT_THROW(mix.play(0, w), MixerError);
    EXPECT_EQ(queues.queuedSounds(), 0);
    mix.setActivated(true);
    EXPECT_EQ(mix.queues()->spec(), spec);
    mix.play(0, w);
    EXPECT_TRUE(waitUntil([&] { return queues.queuedSounds() == 0; }));
    mix.freeWaveAndStopItsSounds(w);
}

#ifdef __unix__
// The audio output must leave the process's signals alone: a program whose
// SIGTERM turns into an unread event could not be stopped by its session.
TEST(NoDevice, SwitchingOnLeavesTerminationSignalsAlone)
{
    SKIP_IF_LACKING(lacks::sdlAudioThread);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sound::Mixer mix;
    mix.setActivated(true);
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction current { };
        ASSERT_EQ(::sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << "signal " << signal;
    }
}
#endif
