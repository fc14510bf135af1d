// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The program's sound on a sound server of the test's own, PulseAudio or
// PipeWire, which the test kills, starts again and freezes as a desktop's
// sound service can: the first click is heard, the settled program leaves the
// server alone, the sound comes back after a restart, and a frozen server
// never holds up the story. A server that accepts and never answers ends the
// program with the error box, over the story's window, which never waited
// for it, rather than a program that never appears.

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "tests/e2e/person.h"
#include "tests/support/privateservers.h"
#include "tests/support/programrun.h"
#include "tests/support/soundcapture.h"
#include "tests/support/xdisplay.h"

namespace {

using namespace std::chrono_literals;
using Clock = SoundCapture::Clock;

const QString kTitle = QStringLiteral("もけもけねふ");
const QString kSink = QStringLiteral("mokemoke_own");
// Waits, each for something to happen; generous, as the machine may be busy.
constexpr int kStartTimeoutMs = 15000;
constexpr int kSoundTimeoutMs = 10000;
// The output rests after five seconds of silence: this is well past that.
constexpr int kRestTimeoutMs = 15000;
// A click shows within a frame or two; this allows for a busy machine, and is
// still far short of the server's freeze, which the story must not wait for.
constexpr int kScreenTimeoutMs = 2000;
// Closing waits at most a second for a server that does not answer.
constexpr int kExitTimeoutMs = 8000;
// How long a server stays frozen: longer than every limit of the program.
constexpr int kFrozenMs = 8000;
// The start gives up on a server after five seconds; the box comes then.
constexpr int kNoAnswerTimeoutMs = 20000;
// A person's pause before a click.
constexpr int kPaceMs = 400;
// Far more of a click's energy than a glitch of a busy server could take away.
constexpr double kHeardShare = 0.5;

// A sound server with one null sink, in a runtime folder of its own; the
// programs it serves find it through the environment it gives.
class OwnSoundServer {
public:
    virtual ~OwnSoundServer() = default;
    virtual const char *name() const = 0;
    // Empty where the server can run here; otherwise the programs it lacks.
    virtual QString missing() const = 0;
    // Starts the server and makes the null sink the default.
    virtual bool start() = 0;
    // Ends the server at once, as a crash or a restarting service does.
    void kill()
    {
        for (const auto &p : m_processes)
            p->endAtOnce();
        m_processes.clear();
    }
    // Stops the server's processes where they are, as a server stuck on a
    // device does, and lets them go on.
    void freeze() const
    {
        for (const auto &p : m_processes)
            p->signal(SIGSTOP);
    }
    void thaw() const
    {
        for (const auto &p : m_processes)
            p->signal(SIGCONT);
    }

    // What a program needs to reach the server (its own and its recorder's).
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:%1/pulse/native").arg(runtime()));
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env.insert(m_extra);
        return env;
    }

    // The program's playback streams: none while its output rests.
    std::optional<int> playbackStreams() const
    {
        const auto listed = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!listed)
            return std::nullopt;
        return int(listed->count('\n'));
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

protected:
    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }
    void makeRuntime() const
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void run(const QString &program, const QStringList &arguments)
    {
        m_processes.push_back(std::make_unique<ServerProcess>(program, arguments, environment()));
    }
    bool answers() const
    {
        return QTest::qWaitFor([&] { return pactl({QStringLiteral("info")}).has_value(); }, kStartTimeoutMs);
    }
    static QString missingOf(const QStringList &programs)
    {
        QStringList absent;
        for (const QString &p : programs)
            if (QStandardPaths::findExecutable(p).isEmpty())
                absent << p;
        return absent.join(QLatin1Char(' '));
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_extra;
    std::vector<std::unique_ptr<ServerProcess>> m_processes;
};

// PulseAudio, with a sink that does not rewind: one that may rewind starts a
// new stream only about a second after it connects.
class OwnPulseAudio final : public OwnSoundServer {
public:
    const char *name() const override { return "PulseAudio"; }
    QString missing() const override { return missingOf({QStringLiteral("pulseaudio"), QStringLiteral("pactl")}); }
    bool start() override
    {
        makeRuntime();
        run(QStringLiteral("pulseaudio"), pulseAudioArguments(kSink));
        return answers() && pactl({QStringLiteral("set-default-sink"), kSink}).has_value();
    }
};

// PipeWire as today's desktops run it, without systemd: a session bus of its
// own, the daemon, its session manager and its PulseAudio layer (which the
// recorder and pactl use; the program plays through PipeWire's own protocol).
class OwnPipeWire final : public OwnSoundServer {
public:
    const char *name() const override { return "PipeWire"; }
    QString missing() const override
    {
        return missingOf({QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pipewire-pulse"),
                          QStringLiteral("dbus-daemon"), QStringLiteral("pactl")});
    }
    bool start() override
    {
        makeRuntime();
        if (!m_bus) {
            // One bus for every start: the session manager finds it again.
            const QString address = QStringLiteral("unix:path=%1/bus").arg(m_dir.path());
            m_bus = std::make_unique<ServerProcess>(QStringLiteral("dbus-daemon"),
                                                 QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                             QStringLiteral("--nopidfile"),
                                                             QStringLiteral("--address=%1").arg(address)},
                                                 environment());
            m_extra.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            if (!QTest::qWaitFor([&] { return QFile::exists(m_dir.filePath(QStringLiteral("bus"))); }, kStartTimeoutMs))
                return false;
        }
        // A killed daemon leaves its sockets behind: gone, so that the wait
        // below sees the new daemon's.
        for (const QString &left :
             QDir(runtime()).entryList({QStringLiteral("pipewire-0*")}, QDir::System | QDir::Files))
            QFile::remove(runtime() + QLatin1Char('/') + left);
        run(QStringLiteral("pipewire"), {});
        if (!QTest::qWaitFor([&] { return QFile::exists(runtime() + QStringLiteral("/pipewire-0")); }, kStartTimeoutMs))
            return false;
        run(QStringLiteral("wireplumber"), {});
        run(QStringLiteral("pipewire-pulse"), {});
        // PipeWire's null sink takes no norewinds: it never rewinds.
        return answers()
            && pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                      QStringLiteral("sink_name=%1").arg(kSink)})
                   .has_value()
            && QTest::qWaitFor(
                   [&] {
                       return pactl({QStringLiteral("set-default-sink"), kSink}).has_value();
                   },
                   kStartTimeoutMs);
    }

    // Whether the program plays through PipeWire's own protocol rather than
    // its PulseAudio layer.
    bool programPlaysNatively() const
    {
        const auto clients = pactl({QStringLiteral("list"), QStringLiteral("clients")});
        if (!clients)
            return false;
        for (const QString &client : QString::fromUtf8(*clients).split(QStringLiteral("Client #"))) {
            if (client.contains(QStringLiteral("application.name = \"%1\"").arg(kTitle))
                && !client.contains(QStringLiteral("client.api = \"pipewire-pulse\"")))
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<ServerProcess> m_bus;
};

// Points this process, and so the program and the recorder it starts, at a
// server for one scope.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const QProcessEnvironment &env)
    {
        for (const QString &name : {QStringLiteral("HOME"), QStringLiteral("XDG_RUNTIME_DIR"),
                                    QStringLiteral("PULSE_SERVER"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS")}) {
            const QByteArray key = name.toLocal8Bit();
            m_old.push_back({key, qEnvironmentVariableIsSet(key) ? std::optional(qgetenv(key)) : std::nullopt});
            if (env.contains(name))
                qputenv(key, env.value(name).toLocal8Bit());
            else
                qunsetenv(key);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[key, value] : m_old) {
            if (value)
                qputenv(key, *value);
            else
                qunsetenv(key);
        }
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_old;
};

enum class ServerKind {
    PulseAudio,
    PipeWire
};

class SoundServerTest : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        const QString display = qEnvironmentVariable("MOKEMOKE_TEST_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "needs MOKEMOKE_TEST_DISPLAY (an X display); ./test.sh provides it";
        if (GetParam() == ServerKind::PipeWire)
            server = std::make_unique<OwnPipeWire>();
        else
            server = std::make_unique<OwnPulseAudio>();
        if (const QString missing = server->missing(); !missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.toStdString() << " to run a sound server of the test's own";
        x = &XDisplay::shared(display, std::chrono::milliseconds(kStartTimeoutMs));
        ASSERT_TRUE(x->usable()) << x->error().toStdString();
        person = std::make_unique<Person>(display);
        ASSERT_TRUE(server->start()) << "the test's own " << server->name() << " did not start";
        pointed = std::make_unique<ScopedEnvironment>(server->environment());
        program = std::make_unique<ProgramRun>(display);
        ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
        clickEnergy = SoundCapture::fileEnergy(ProgramRun::staged(QStringLiteral("dat/1.wav")).toStdString());
        ASSERT_GT(clickEnergy, 0.0);
    }

    void TearDown() override
    {
        if (HasFailure() && program)
            std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
        if (server)
            server->thaw();
        program.reset();
        pointed.reset();
        server.reset();
    }

    // Starts the program, with the driver it chooses itself; its window.
    std::optional<XDisplay::WindowId> open()
    {
        program->start(QString());
        std::optional<XDisplay::WindowId> window;
        (void)QTest::qWaitFor(
            [&] {
                for (const auto &w : x->shownWindows())
                    if (w.title == kTitle)
                        window = w.id;
                return window.has_value() || !program->running();
            },
            kStartTimeoutMs);
        if (window)
            origin = x->geometry(*window).topLeft();
        return window;
    }

    // A click on the picture; when it was made.
    Clock::time_point click()
    {
        QTest::qWait(kPaceMs);
        const Clock::time_point at = Clock::now();
        person->click(origin + QPoint(150, 100));
        return at;
    }

    // A click that the window answers: the picture or the caption changes.
    ::testing::AssertionResult clickShows(XDisplay::WindowId window)
    {
        const QRect area = x->geometry(window);
        const QImage before = x->grab(area);
        click();
        if (QTest::qWaitFor([&] { return x->grab(area) != before; }, kScreenTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window did not change within " << kScreenTimeoutMs << " ms";
    }

    // Whether the click's sound reaches the sink (with whatever else the
    // story's step plays beside it). Waiting ends early, unheard, once
    // `givenUp` says so.
    ::testing::AssertionResult heard(
        const SoundCapture &sound, Clock::time_point clicked,
        const std::function<bool()> &givenUp = [] { return false; })
    {
        double energy = 0;
        const auto isHeard = [&] {
            const Clock::time_point now = Clock::now() - 50ms;
            energy = sound.covers(now) ? sound.energy(clicked, now) : 0.0;
            return energy >= kHeardShare * clickEnergy;
        };
        if (QTest::qWaitFor([&] { return isHeard() || givenUp(); }, kSoundTimeoutMs) && isHeard())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << energy / clickEnergy << " of the click's energy arrived";
    }

    // A click once the server is back (restarted, or running again). Its
    // sound waits for the output to open afresh, and one that waited longer
    // than a click's sound may (a busy machine) is left out, which the
    // program says in its log; the next click then plays on the output now
    // open. Either way the sound is back by the second click, and a click
    // left out unsaid fails.
    ::testing::AssertionResult heardOnceTheServerIsBack(const SoundCapture &sound)
    {
        const QString kLeftOut = QStringLiteral("sound(s) left out");
        const qsizetype toldBefore = program->output().count(kLeftOut);
        const auto leftOut = [&] { return program->output().count(kLeftOut) > toldBefore; };
        const ::testing::AssertionResult first = heard(sound, click(), leftOut);
        if (first || !leftOut())
            return first;
        std::cerr << "The first click after the restart was left out, as its log says; the next one is to be "
                     "heard.\n";
        return heard(sound, click());
    }

    ::testing::AssertionResult resting()
    {
        std::optional<int> streams;
        if (QTest::qWaitFor([&] { return (streams = server->playbackStreams()) == 0; }, kRestTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the server still has " << streams.value_or(-1) << " playback streams";
    }

    ::testing::AssertionResult playing()
    {
        if (QTest::qWaitFor([&] { return server->playbackStreams().value_or(0) > 0; }, kSoundTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program has no playback stream";
    }

    // Only the story window is on screen: no box came up.
    ::testing::AssertionResult onlyTheStoryWindow() const
    {
        const auto shown = x->shownWindows();
        if (program->running() && shown.size() == 1 && shown.front().title == kTitle)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << (program->running() ? "" : "the program ended; ") << shown.size() << " windows on screen";
    }

    std::unique_ptr<SoundCapture> listen()
    {
        auto sound = std::make_unique<SoundCapture>();
        if (!sound->start(kSink.toStdString())) {
            ADD_FAILURE() << sound->error();
            return nullptr;
        }
        return sound;
    }

    std::unique_ptr<OwnSoundServer> server;
    std::unique_ptr<ScopedEnvironment> pointed;
    XDisplay *x = nullptr;
    std::unique_ptr<Person> person;
    std::unique_ptr<ProgramRun> program;
    QPoint origin;
    double clickEnergy = 0;
};

std::string serverName(const ::testing::TestParamInfo<ServerKind> &info)
{
    return info.param == ServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

}  // namespace

TEST_P(SoundServerTest, TheFirstClickIsHeardTheSettledOutputRestsAndSoundComesBackAfterRestarts)
{
    auto sound = listen();
    ASSERT_TRUE(sound);
    const auto window = open();
    ASSERT_TRUE(window) << "no story window appeared";
    if (GetParam() == ServerKind::PipeWire) {
        ASSERT_TRUE(playing());
        EXPECT_TRUE(static_cast<OwnPipeWire &>(*server).programPlaysNatively())
            << "the program plays through PipeWire's PulseAudio layer";
    }

    {
        SCOPED_TRACE("the first click, soon after the window appears");
        EXPECT_TRUE(heard(*sound, click()));
    }
    {
        SCOPED_TRACE("settled: nothing plays, and the output leaves the server alone");
        EXPECT_TRUE(resting());
    }

    struct Case {
        const char *name;
        bool whilePlaying;  // killed with the output open, or while it rests
    };
    for (const Case c :
         {Case{"server killed while the output rests", false}, Case{"server killed while a click plays", true}}) {
        SCOPED_TRACE(c.name);
        if (c.whilePlaying) {
            click();
            ASSERT_TRUE(playing());
        }
        sound.reset();  // its recorder goes down with the server anyway
        server->kill();
        // Clicks while there is no server: silence, no box, no crash.
        click();
        EXPECT_TRUE(onlyTheStoryWindow());

        ASSERT_TRUE(server->start()) << "the sound server did not start again";
        sound = listen();
        ASSERT_TRUE(sound);
        EXPECT_TRUE(heardOnceTheServerIsBack(*sound));
        EXPECT_TRUE(onlyTheStoryWindow());
        EXPECT_TRUE(resting());
    }
}

TEST_P(SoundServerTest, AFrozenServerNeverHoldsUpTheStory)
{
    auto sound = listen();
    ASSERT_TRUE(sound);
    const auto window = open();
    ASSERT_TRUE(window) << "no story window appeared";
    // The output opens once the window's first frame is on screen: it is
    // seen open before it can rest.
    ASSERT_TRUE(playing()) << "the sound output never opened";

    struct Case {
        const char *name;
        bool resting;  // frozen while the output rests, or while it is open
    };
    for (const Case c : {Case{"frozen while the output rests", true}, Case{"frozen while the output is open", false}}) {
        SCOPED_TRACE(c.name);
        if (c.resting) {
            ASSERT_TRUE(resting());
        } else {
            click();
            ASSERT_TRUE(playing());
        }
        server->freeze();
        const Clock::time_point frozen = Clock::now();
        // Every click shows at once, however long the server stays stuck.
        // (A click every second and a half: the test stays within the
        // story's first twenty steps, each of which changes the window.)
        while (Clock::now() - frozen < std::chrono::milliseconds(kFrozenMs)) {
            EXPECT_TRUE(clickShows(*window));
            QTest::qWait(1100);
        }
        EXPECT_TRUE(onlyTheStoryWindow());
        server->thaw();

        // Once the server runs again, the sound is back.
        QTest::qWait(1000);
        EXPECT_TRUE(heardOnceTheServerIsBack(*sound));
    }

    {
        SCOPED_TRACE("closing while the server is frozen");
        ASSERT_TRUE(resting());
        server->freeze();
        click();  // the output now waits on the server
        x->requestClose(*window);
        EXPECT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program did not end";
        EXPECT_FALSE(program->crashed());
        EXPECT_EQ(program->exitCode(), 0);
        server->thaw();
    }
}

INSTANTIATE_TEST_SUITE_P(SoundServers, SoundServerTest, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         serverName);

// A sound server's socket that accepts every connection and never answers:
// the program gives up on it and says so in its error box.
TEST(SoundServerNoAnswer, TheStartEndsWithTheErrorBoxWithinItsLimit)
{
    const QString display = qEnvironmentVariable("MOKEMOKE_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs MOKEMOKE_TEST_DISPLAY (an X display); ./test.sh provides it";
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(runtime.path()).mkdir(QStringLiteral("pulse"));
    QLocalServer silent;
    silent.setMaxPendingConnections(100);
    const QString socket = runtime.filePath(QStringLiteral("pulse/native"));
    ASSERT_TRUE(silent.listen(socket)) << silent.errorString().toStdString();
    std::vector<QLocalSocket *> held;  // kept open, never answered
    QObject::connect(&silent, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *s = silent.nextPendingConnection())
            held.push_back(s);
    });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    ScopedEnvironment pointed(env);
    XDisplay &x = XDisplay::shared(display, std::chrono::milliseconds(kStartTimeoutMs));
    ASSERT_TRUE(x.usable()) << x.error().toStdString();
    Person person(display);
    ProgramRun program(display);
    ASSERT_TRUE(program.error().isEmpty()) << program.error().toStdString();

    program.start(QString());
    std::optional<XDisplay::TopLevel> box;
    bool storyWindowShown = false;
    (void)QTest::qWaitFor(
        [&] {
            for (const auto &w : x.shownWindows()) {
                if (w.title != kTitle)
                    continue;
                if (x.geometry(w.id).size() == QSize(302, 235))
                    storyWindowShown = true;
                else
                    box = w;
            }
            return box.has_value() || !program.running();
        },
        kNoAnswerTimeoutMs);
    ASSERT_TRUE(box) << "no box within " << kNoAnswerTimeoutMs << " ms; the program printed:\n"
                     << program.output().toStdString();
    EXPECT_FALSE(held.empty()) << "the program never tried the server";
    EXPECT_TRUE(storyWindowShown) << "the story window waited for the sound server";

    person.key(box->id, QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForExit(kExitTimeoutMs)) << "the program went on after the box";
    EXPECT_FALSE(program.crashed());
    EXPECT_EQ(program.exitCode(), 1);
}
