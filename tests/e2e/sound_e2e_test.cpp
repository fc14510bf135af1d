// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The program's sound on a sound server of the test's own, which the test can
// kill and start again as a desktop's sound service restarts: the first click
// is heard, the settled program leaves the server alone, and the sound comes
// back after the server has gone away and returned.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "person.h"
#include "programrun.h"
#include "soundcapture.h"
#include "xdisplay.h"

namespace {

using namespace std::chrono_literals;
using Clock = SoundCapture::Clock;

const QString kTitle = QStringLiteral("もけもけねふ");
const QString kSink = QStringLiteral("mokemoke_own");
// Waits, each for something to happen; generous, as the machine may be busy.
constexpr int kStartTimeoutMs = 15000;
constexpr int kSoundTimeoutMs = 10000;
// A person's pause before a click.
constexpr int kPaceMs = 400;
// Far more of a click's energy than a glitch of a busy server could take away.
constexpr double kHeardShare = 0.5;

// A PulseAudio server with one null sink, in a folder of its own. The sink
// does not rewind: one that may rewind starts a new stream only about a second
// after it connects.
class OwnSoundServer {
public:
    OwnSoundServer() { m_env.insert(QStringLiteral("HOME"), m_dir.path()); }
    ~OwnSoundServer() { kill(); }

    QString address() const { return QStringLiteral("unix:%1/pulse/native").arg(runtime()); }

    bool start()
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_server = std::make_unique<QProcess>();
        m_server->setProcessEnvironment(environment());
        m_server->setStandardOutputFile(QProcess::nullDevice());
        m_server->setStandardErrorFile(QProcess::nullDevice());
        m_server->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disallow-exit"),
                         QStringLiteral("--load=module-null-sink sink_name=%1 norewinds=1").arg(kSink),
                         QStringLiteral("--load=module-native-protocol-unix")});
        if (!m_server->waitForStarted(5000))
            return false;
        return QTest::qWaitFor([&] { return pactl({QStringLiteral("info")}).has_value(); }, kStartTimeoutMs) &&
               pactl({QStringLiteral("set-default-sink"), kSink}).has_value();
    }

    // Ends the server at once, as a crash or a restarting service does.
    void kill()
    {
        if (!m_server)
            return;
        m_server->kill();
        m_server->waitForFinished(5000);
        m_server.reset();
    }

    // The program's playback streams: none while its output rests.
    std::optional<int> playbackStreams() const
    {
        const auto listed = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!listed)
            return std::nullopt;
        return int(listed->count('\n'));
    }

private:
    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(m_env);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        return env;
    }
    std::optional<QByteArray> pactl(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("pactl"), arguments);
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_server;
};

// Points this process, and so the program and the recorder it starts, at a
// server for one scope.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const QString &address) : m_old(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address.toLocal8Bit());
    }
    ~ScopedPulseServer() { qputenv("PULSE_SERVER", m_old); }

private:
    QByteArray m_old;
};

class SoundServerRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString display = qEnvironmentVariable("MOKEMOKE_TEST_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "needs MOKEMOKE_TEST_DISPLAY (an X display); ./test.sh provides it";
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            GTEST_SKIP() << "needs pulseaudio to run a sound server of the test's own";
        x = std::make_unique<XDisplay>(display);
        QTest::qWaitFor([&] { return (x = std::make_unique<XDisplay>(display))->usable(); }, kStartTimeoutMs);
        ASSERT_TRUE(x->usable()) << x->error().toStdString();
        person = std::make_unique<Person>(display);
        ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
        pointed = std::make_unique<ScopedPulseServer>(server.address());
        program = std::make_unique<ProgramRun>(display);
        ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
        clickEnergy = SoundCapture::fileEnergy(ProgramRun::staged(QStringLiteral("dat/1.wav")).toStdString());
        ASSERT_GT(clickEnergy, 0.0);
    }

    void TearDown() override
    {
        if (HasFailure() && program)
            std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
        program.reset();
        pointed.reset();
    }

    // Starts the program; where its window's client area lies on the screen.
    std::optional<QPoint> open()
    {
        program->start();
        std::optional<XDisplay::WindowId> window;
        QTest::qWaitFor(
            [&] {
                for (const auto &w : x->shownWindows())
                    if (w.title == kTitle)
                        window = w.id;
                return window.has_value() || !program->running();
            },
            kStartTimeoutMs);
        if (!window)
            return std::nullopt;
        return x->geometry(*window).topLeft();
    }

    // A click on the picture; when it was made.
    Clock::time_point click(QPoint origin)
    {
        QTest::qWait(kPaceMs);
        const Clock::time_point at = Clock::now();
        person->click(origin + QPoint(150, 100));
        return at;
    }

    // Whether the click's sound reaches the sink (with whatever else the
    // story's step plays beside it).
    ::testing::AssertionResult heard(const SoundCapture &sound, Clock::time_point clicked)
    {
        double energy = 0;
        const bool reached = QTest::qWaitFor(
            [&] {
                const Clock::time_point now = Clock::now() - 50ms;
                energy = sound.covers(now) ? sound.energy(clicked, now) : 0.0;
                return energy >= kHeardShare * clickEnergy;
            },
            kSoundTimeoutMs);
        if (reached)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << energy / clickEnergy << " of the click's energy arrived";
    }

    ::testing::AssertionResult resting()
    {
        std::optional<int> streams;
        if (QTest::qWaitFor([&] { return (streams = server.playbackStreams()) == 0; }, kSoundTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the server still has " << streams.value_or(-1) << " playback streams";
    }

    // Only the story window is on screen: no box came up.
    ::testing::AssertionResult onlyTheStoryWindow() const
    {
        const auto shown = x->shownWindows();
        if (program->running() && shown.size() == 1 && shown.front().title == kTitle)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (program->running() ? "" : "the program ended; ") << shown.size()
                                             << " windows on screen";
    }

    OwnSoundServer server;
    std::unique_ptr<ScopedPulseServer> pointed;
    std::unique_ptr<XDisplay> x;
    std::unique_ptr<Person> person;
    std::unique_ptr<ProgramRun> program;
    double clickEnergy = 0;
};

} // namespace

TEST_F(SoundServerRestart, TheFirstClickIsHeardTheSettledOutputRestsAndSoundComesBackAfterRestarts)
{
    auto sound = std::make_unique<SoundCapture>();
    ASSERT_TRUE(sound->start(kSink.toStdString())) << sound->error();
    const std::optional<QPoint> origin = open();
    ASSERT_TRUE(origin) << "no story window appeared";

    {
        SCOPED_TRACE("the first click, soon after the window appears");
        EXPECT_TRUE(heard(*sound, click(*origin)));
    }
    {
        SCOPED_TRACE("settled: nothing plays, and the output leaves the server alone");
        EXPECT_TRUE(resting());
    }

    struct Case {
        const char *name;
        bool whilePlaying;  // killed with the output open, or while it rests
    };
    for (const Case c : {Case{"server killed while the output rests", false},
                         Case{"server killed while a click plays", true}}) {
        SCOPED_TRACE(c.name);
        if (c.whilePlaying) {
            click(*origin);
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.playbackStreams().value_or(0) > 0; }, kSoundTimeoutMs));
        }
        sound.reset();  // its recorder goes down with the server anyway
        server.kill();
        // Clicks while there is no server: silence, no box, no crash.
        click(*origin);
        EXPECT_TRUE(onlyTheStoryWindow());

        ASSERT_TRUE(server.start()) << "the sound server did not start again";
        sound = std::make_unique<SoundCapture>();
        ASSERT_TRUE(sound->start(kSink.toStdString())) << sound->error();
        EXPECT_TRUE(heard(*sound, click(*origin)));
        EXPECT_TRUE(onlyTheStoryWindow());
        EXPECT_TRUE(resting());
    }
}
