// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The zoom and full screen of the real program: keys and wheel from the X
// server's test extension, the screen read back pixel by pixel, the zoom kept
// in the program's settings between two starts; and the program on a
// Wayland compositor of its own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "tests/e2e/person.h"
#include "tests/e2e/programonx.h"
#include "tests/support/privateservers.h"
#include "tests/support/programrun.h"
#include "tests/support/xdisplay.h"

namespace {

using WindowId = XDisplay::WindowId;

const QString kTitle = QStringLiteral("もけもけねふ");
constexpr QSize kClientSize{302, 235};
// The picture and the caption strip: what full screen centres.
constexpr QSize kSceneSize{301, 233};

constexpr int kStartTimeoutMs = 15000;  // the program's window appears
constexpr int kScreenTimeoutMs = 3000;  // a change shows (a frame is 0.1 s)
constexpr int kExitTimeoutMs = 2000;
constexpr int kPaceMs = 250;  // a person's pause between actions
constexpr int kFileTimeoutMs = 5000;  // a zoom kept is on disk (written once still for half a second)

// Whether `shot` shows the picture enlarged into zoom x zoom blocks at `at`,
// every pixel exact.
bool showsAt(const QImage &shot, QPoint at, const QImage &picture, int zoom)
{
    if (at.x() < 0 || at.y() < 0 || at.x() + picture.width() * zoom > shot.width()
        || at.y() + picture.height() * zoom > shot.height())
        return false;
    for (int y = 0; y < picture.height() * zoom; ++y)
        for (int x = 0; x < picture.width() * zoom; ++x)
            if ((shot.pixel(at.x() + x, at.y() + y) & 0xffffff) != (picture.pixel(x / zoom, y / zoom) & 0xffffff))
                return false;
    return true;
}

// Where in `shot` the picture is shown at `zoom`, if anywhere.
std::optional<QPoint> findPicture(const QImage &shot, const QImage &picture, int zoom)
{
    const QRgb first = picture.pixel(0, 0) & 0xffffff;
    for (int y = 0; y + picture.height() * zoom <= shot.height(); ++y)
        for (int x = 0; x + picture.width() * zoom <= shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) == first && showsAt(shot, {x, y}, picture, zoom))
                return QPoint(x, y);
    return std::nullopt;
}

// Where a window lies once the window manager has framed and placed it: it
// kept still for a person's pause.
QRect placedOn(const XDisplay &x, WindowId window)
{
    QRect place;
    const bool still = QTest::qWaitFor(
        [&] {
            const QRect now = x.geometry(window);
            const bool same = now == place;
            place = now;
            QTest::qWait(kPaceMs);
            return same;
        },
        kScreenTimeoutMs);
    if (!still)
        ADD_FAILURE() << "the window did not keep still";
    return place;
}

// ---------------------------------------------------------------------------
// On the X display, with real input.

class ZoomOnX : public ProgramOnX {
protected:
    // Starts the program (its sound going nowhere: this test looks only) and
    // waits for its window at the size given.
    WindowId open(QSize size)
    {
        program->start(QStringLiteral("dummy"));
        return waitForWindow(size);
    }

    // Waits for the program's window at the size given.
    WindowId waitForWindow(QSize size)
    {
        WindowId found = 0;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (const XDisplay::TopLevel &w : x->shownWindows())
                    if (w.title == kTitle && x->geometry(w.id).size() == size)
                        found = w.id;
                return found != 0 || !program->running();
            },
            kStartTimeoutMs);
        if (!shown || found == 0)
            ADD_FAILURE() << "no window of " << size.width() << " x " << size.height() << " appeared";
        return found;
    }

    bool waitForSize(WindowId window, QSize size)
    {
        return QTest::qWaitFor([&] { return x->geometry(window).size() == size; }, kScreenTimeoutMs);
    }

    // Waits until the window shows the picture at the zoom at its top-left corner.
    bool waitForPicture(WindowId window, int number, int zoom)
    {
        return QTest::qWaitFor(
            [&] {
                const QRect area = x->geometry(window);
                return showsAt(x->grab(QRect(area.topLeft(), QSize(300, 200) * zoom)), {0, 0}, stagedPicture(number),
                               zoom);
            },
            kScreenTimeoutMs);
    }

    QRect placed(WindowId window) { return placedOn(*x, window); }

    // The window manager's full screen, covering the screen, or not.
    bool fullScreen(WindowId window) const
    {
        return x->atomNames(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
    }
    bool coversTheScreen(WindowId window) const
    {
        return fullScreen(window) && x->geometry(window) == QRect(QPoint(), x->screenSize());
    }
    bool waitForFullScreen(WindowId window)
    {
        return QTest::qWaitFor([&] { return coversTheScreen(window); }, kScreenTimeoutMs);
    }
    // Back in its place at its size, in its frame, the window manager's full
    // screen ended.
    bool windowedAt(WindowId window, const QRect &place, const QMargins &frame) const
    {
        return !fullScreen(window) && x->geometry(window) == place && x->frameExtents(window) == frame;
    }
    bool waitForWindowed(WindowId window, const QRect &place, const QMargins &frame)
    {
        return QTest::qWaitFor([&] { return windowedAt(window, place, frame); }, kScreenTimeoutMs);
    }
    // Waits until a state holds and goes on holding for a second: after a
    // burst of keys the window passes through other states on its way (the
    // one it started in among them), and the program asks the window manager
    // again a quarter of a second after its last answer.
    static bool waitToSettle(const std::function<bool()> &state)
    {
        constexpr auto kHeld = std::chrono::seconds(1);
        using Clock = std::chrono::steady_clock;
        Clock::time_point since = Clock::time_point::max();  // max: not holding
        return QTest::qWaitFor(
            [&] {
                const Clock::time_point now = Clock::now();
                if (!state())
                    since = Clock::time_point::max();
                else if (since == Clock::time_point::max())
                    since = now;
                return since != Clock::time_point::max() && now - since >= kHeld;
            },
            3 * kScreenTimeoutMs);
    }
    // What a failure tells of a window: its client area, frame and state.
    static std::string describe(const QRect &area, const QMargins &frame, bool full = false)
    {
        return QStringLiteral("%1 x %2 at %3,%4, frame %5,%6,%7,%8%9")
            .arg(area.width())
            .arg(area.height())
            .arg(area.x())
            .arg(area.y())
            .arg(frame.left())
            .arg(frame.right())
            .arg(frame.top())
            .arg(frame.bottom())
            .arg(full ? QStringLiteral(", full screen") : QString())
            .toStdString();
    }
    std::string describe(WindowId window) const
    {
        return describe(x->geometry(window), x->frameExtents(window), fullScreen(window));
    }
    // Minimise and maximise, as far as the window asks for their buttons
    // (the Motif hints' decorations) or the window manager offers to
    // maximise it: none. (Some window managers offer to minimise every
    // window from their own menu.)
    QStringList minMax(WindowId window) const
    {
        QStringList offered;
        // flags, functions, decorations, ...
        constexpr std::size_t kDecorations = 2;
        constexpr std::uint32_t kDecorationsGiven = 0x2, kMinimiseButton = 0x20, kMaximiseButton = 0x40;
        const std::vector<std::uint32_t> motif = x->numbers(window, "_MOTIF_WM_HINTS");
        if (motif.size() > kDecorations && (motif[0] & kDecorationsGiven)
            && (motif[kDecorations] & (kMinimiseButton | kMaximiseButton)))
            offered << QStringLiteral("buttons");
        for (const QString &action : x->atomNames(window, "_NET_WM_ALLOWED_ACTIONS"))
            if (action.contains(QStringLiteral("MAXIMIZE")))
                offered << action;
        return offered;
    }

    void key(WindowId window, const char *name)
    {
        QTest::qWait(kPaceMs);
        person->key(window, QString::fromLatin1(name));
    }

    void close(WindowId window)
    {
        x->requestClose(window);
        ASSERT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program did not end";
        EXPECT_EQ(program->exitCode(), 0);
    }
};

TEST_F(ZoomOnX, ZoomKeysAndTheWheelSizeTheWindowAndTheNextStartOpensAtTheZoom)
{
    const QString settings = program->configPath(QStringLiteral("mokemoke/mokemoke.conf"));
    WindowId window = open(kClientSize);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForPicture(window, 0, 1));

    // Ctrl and +, as a person types it: Shift and = on this keyboard.
    key(window, "ctrl+plus");
    ASSERT_TRUE(waitForSize(window, kClientSize * 2));
    EXPECT_TRUE(waitForPicture(window, 0, 2)) << "the title picture is not shown in exact 2 x 2 blocks";
    key(window, "ctrl+plus");
    ASSERT_TRUE(waitForSize(window, kClientSize * 3));
    EXPECT_TRUE(waitForPicture(window, 0, 3)) << "the title picture is not shown in exact 3 x 3 blocks";
    // 1024 x 768 holds no 4x. A press anywhere still tells the story, the
    // corner of the margins too; the program takes its input in order, so
    // once the press shows, the key before it has been handled.
    key(window, "ctrl+plus");
    person->click(x->geometry(window).bottomRight());
    EXPECT_TRUE(waitForPicture(window, 1, 3)) << "a click at 3x did not advance the story";
    EXPECT_EQ(x->geometry(window).size(), kClientSize * 3);
    // The window grew around its middle: still centred on the screen, its
    // frame counted (halves rounded down on the way).
    const QSize screen = x->screenSize();
    const QRect outer = placed(window).marginsAdded(x->frameExtents(window));
    EXPECT_LE(std::abs(outer.left() - (screen.width() - outer.width()) / 2), 1) << outer.left();
    EXPECT_LE(std::abs(outer.top() - (screen.height() - outer.height()) / 2), 1) << outer.top();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgramRun::readFile(settings) == "[window]\nzoom=3\n"; }, kFileTimeoutMs))
        << ProgramRun::readFile(settings).toStdString();
    close(window);

    // The next start opens at 3x, and the keys and the wheel take it back.
    window = open(kClientSize * 3);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForPicture(window, 0, 3));
    QTest::qWait(kPaceMs);
    person->ctrlWheel(x->geometry(window).center(), -1);
    ASSERT_TRUE(waitForSize(window, kClientSize * 2)) << "Ctrl and the wheel did not zoom out";
    EXPECT_TRUE(waitForPicture(window, 0, 2));
    person->click(x->geometry(window).topLeft() + QPoint(300, 420), Person::Button::Right);
    EXPECT_TRUE(waitForPicture(window, 1, 2)) << "a click at 2x did not advance the story";
    QTest::qWait(kPaceMs);
    person->ctrlWheel(x->geometry(window).center(), 1);
    ASSERT_TRUE(waitForSize(window, kClientSize * 3)) << "Ctrl and the wheel did not zoom in";
    key(window, "ctrl+0");
    ASSERT_TRUE(waitForSize(window, kClientSize));
    EXPECT_TRUE(waitForPicture(window, 1, 1));
    key(window, "ctrl+minus");
    // A press after the key: once its caption shows, the key has been handled.
    const QRect strip(x->geometry(window).topLeft() + QPoint(0, 200), QSize(301, 33));
    const QImage stripBefore = x->grab(strip);
    person->click(x->geometry(window).topLeft() + QPoint(150, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x->grab(strip) != stripBefore; }, kScreenTimeoutMs))
        << "a click after Ctrl+Minus did not show the next caption";
    EXPECT_EQ(x->geometry(window).size(), kClientSize) << "1x is the smallest";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgramRun::readFile(settings) == "[window]\nzoom=1\n"; }, kFileTimeoutMs))
        << ProgramRun::readFile(settings).toStdString();
    close(window);
}

TEST_F(ZoomOnX, FullScreenCentresTheSceneInTheWindowsColourAndEveryPressTellsTheStory)
{
    const WindowId window = open(kClientSize);
    ASSERT_NE(window, 0u);
    const QRect windowed = placed(window);
    const QSize screen = x->screenSize();
    key(window, "F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return x->geometry(window) == QRect(QPoint(), screen); }, kScreenTimeoutMs))
        << "the window does not cover the screen";

    // The largest whole zoom that fits the test screen, centred.
    const int zoom = std::min(screen.width() / kSceneSize.width(), screen.height() / kSceneSize.height());
    const QPoint origin((screen.width() - kSceneSize.width() * zoom) / 2,
                        (screen.height() - kSceneSize.height() * zoom) / 2);
    const QRect scene(origin, kSceneSize * zoom);
    auto looks = [&](int picture, QRgb colour) {
        return QTest::qWaitFor(
            [&] {
                const QImage shot = x->grab(QRect(QPoint(), screen));
                // The letterbox, all round the scene, in the window's colour.
                for (const QPoint p :
                     {QPoint(0, 0), QPoint(screen.width() - 1, screen.height() - 1),
                      QPoint(scene.left() - 1, scene.center().y()),
                      QPoint(scene.right() + 1 + zoom, scene.center().y()), QPoint(scene.center().x(), scene.top() - 1),
                      QPoint(scene.center().x(), scene.bottom() + 1)})
                    if ((shot.pixel(p) & 0xffffff) != (colour & 0xffffff))
                        return false;
                return showsAt(shot, origin, stagedPicture(picture), zoom);
            },
            kScreenTimeoutMs);
    };
    constexpr QRgb kWhite = 0xffffff, kBlack = 0x000000;
    EXPECT_TRUE(looks(0, kWhite)) << "no white letterbox around the title picture at " << zoom << "x";

    // Presses anywhere on the screen: the letterbox, its corners, the scene.
    const QPoint spots[] = {{2, 2},
                            {screen.width() - 3, screen.height() - 3},
                            {screen.width() / 2, screen.height() / 2},
                            {origin.x() / 2, screen.height() / 2}};
    std::size_t spot = 0;
    auto clicks = [&](int count) {
        QTest::qWait(kPaceMs);
        person->click(spots[spot++ % std::size(spots)], Person::Button::Left, count);
    };
    clicks(1);
    EXPECT_TRUE(looks(1, kWhite)) << "step 1";
    clicks(21);  // to the brick; it breaks
    // Its last picture shows once the animation has run out, when clicks
    // count again.
    EXPECT_TRUE(looks(9, kWhite)) << "step 22";
    clicks(35);
    EXPECT_TRUE(looks(12, kBlack)) << "step 57: the letterbox turns black with the window";
    clicks(20);
    EXPECT_TRUE(looks(1, kBlack)) << "step 77";
    clicks(1);
    EXPECT_TRUE(looks(1, kWhite)) << "step 78: white again";

    key(window, "Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return x->geometry(window) == windowed; }, kScreenTimeoutMs))
        << "Escape did not bring the window back where it was";
    close(window);
}

// Full screen is the window manager's state: it covers the screen and takes
// the frame away, and leaving gives back the window's size, place and frame,
// the title bar offers no minimise or
// maximise, before or after.
TEST_F(ZoomOnX, FullScreenIsTheWindowManagersAndLeavingItGivesBackSizePlaceAndFrame)
{
    if (!x->windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the display (./test.sh runs one)";
    struct Start {
        const char *name;
        bool stopsEarly;  // cg/00.bmp missing: the window keeps its designed size
        QSize size;
    };
    const Start starts[] = {{"a whole start", false, kClientSize}, {"a start that stopped early", true, {506, 356}}};
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        program = std::make_unique<ProgramRun>(display);
        WindowId window = 0;
        if (start.stopsEarly) {
            ASSERT_TRUE(QFile::remove(program->path(QStringLiteral("cg/00.bmp"))));
            program->start(QStringLiteral("dummy"));
            // The error box comes first, with the program's title; Enter closes it.
            std::optional<WindowId> box;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    for (const XDisplay::TopLevel &w : x->shownWindows())
                        if (w.title == kTitle)
                            box = w.id;
                    return box.has_value();
                },
                kStartTimeoutMs));
            key(*box, "Return");
            window = waitForWindow(start.size);
        } else {
            window = open(start.size);
        }
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !x->frameExtents(window).isNull(); }, kScreenTimeoutMs))
            << "the window manager framed no window";
        const QRect windowed = placed(window);
        const QMargins frame = x->frameExtents(window);
        EXPECT_EQ(windowed.size(), start.size);
        EXPECT_EQ(minMax(window), QStringList());

        key(window, "F11");
        EXPECT_TRUE(waitForFullScreen(window)) << "F11 did not make the window full screen";
        key(window, "Escape");
        EXPECT_TRUE(waitForWindowed(window, windowed, frame)) << "Escape did not bring the window back";
        key(window, "F11");
        EXPECT_TRUE(waitForFullScreen(window)) << "a second F11 did not make the window full screen";
        key(window, "F11");
        EXPECT_TRUE(waitForWindowed(window, windowed, frame)) << "F11 did not bring the window back";
        EXPECT_EQ(minMax(window), QStringList()) << "after full screen";
        key(window, "F11");
        EXPECT_TRUE(waitForFullScreen(window)) << "a third F11";
        key(window, "Escape");
        EXPECT_TRUE(waitForWindowed(window, windowed, frame)) << "a second Escape";
        // The zoom keys size this window too.
        key(window, "ctrl+plus");
        EXPECT_TRUE(waitForSize(window, start.size * 2));
        close(window);
    }
}

// Quick presses, as fast as a held key repeats: the window manager's answers
// to earlier presses arrive after later presses, and Qt takes each answer for
// the window's state. The window ends as the last press asked: twenty leave
// it in its place, at its size, in its frame; twenty-one leave it full
// screen, and one more brings it back.
TEST_F(ZoomOnX, QuickF11EndAsTheLastPressAsked)
{
    if (!x->windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the display (./test.sh runs one)";
    const WindowId window = open(kClientSize);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x->frameExtents(window).isNull(); }, kScreenTimeoutMs));
    const QRect windowed = placed(window);
    const QMargins frame = x->frameExtents(window);
    constexpr int kRepeatMs = 30;  // a held key's repeat
    QTest::qWait(kPaceMs);
    person->keys(window, QStringList(20, QStringLiteral("F11")), kRepeatMs);
    EXPECT_TRUE(waitToSettle([&] { return windowedAt(window, windowed, frame); }))
        << "twenty quick F11 left the window out of place: " << describe(window) << ", not "
        << describe(windowed, frame);
    QTest::qWait(kPaceMs);
    person->keys(window, QStringList(21, QStringLiteral("F11")), kRepeatMs);
    EXPECT_TRUE(waitToSettle([&] { return coversTheScreen(window); }))
        << "twenty-one quick F11 did not end full screen: " << describe(window);
    key(window, "F11");
    EXPECT_TRUE(waitForWindowed(window, windowed, frame))
        << "F11 after the quick ones left the window out of place: " << describe(window) << ", not "
        << describe(windowed, frame);
    close(window);
}

// ---------------------------------------------------------------------------
// On a small screen of its own (640 x 480) with a window manager: a stored
// zoom that fits the screen only without the window's frame.

class ZoomOnASmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and openbox (tools/install-deps.sh --test installs them)";
        server = std::make_unique<PrivateXDisplay>(QSize(640, 480));
        ASSERT_TRUE(server->ready()) << server->error().toStdString();
        display = server->name();
        x = std::make_unique<XDisplay>(display);
        ASSERT_TRUE(x->usable()) << x->error().toStdString();
        windowManager = std::make_unique<PrivateOpenbox>(display, home.path());
        ASSERT_TRUE(windowManager->ready()) << windowManager->error().toStdString();
        person = std::make_unique<Person>(display);
        program = std::make_unique<ProgramRun>(display);
        ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
    }

    void TearDown() override
    {
        if (HasFailure() && program)
            std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
        program.reset();
        x.reset();
        windowManager.reset();
        server.reset();
    }

    QString display;
    QTemporaryDir home;
    std::unique_ptr<PrivateXDisplay> server;
    std::unique_ptr<PrivateOpenbox> windowManager;
    std::unique_ptr<XDisplay> x;
    std::unique_ptr<Person> person;
    std::unique_ptr<ProgramRun> program;
};

TEST_F(ZoomOnASmallScreen, AStoredZoomThatFitsOnlyWithoutTheFrameOpensAtOneThatFitsAndAKeyStoresNothing)
{
    const QString settings = program->configPath(QStringLiteral("mokemoke/mokemoke.conf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    // 2x is 604 x 470: on 640 x 480 with no room for a title bar.
    const QByteArray stored("[window]\nzoom=2\n");
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    program->start(QStringLiteral("dummy"));
    WindowId window = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const XDisplay::TopLevel &w : x->shownWindows())
                if (w.title == kTitle && !x->frameExtents(w.id).isNull())
                    window = w.id;
            return window != 0 || !program->running();
        },
        kStartTimeoutMs))
        << "no framed window appeared";
    ASSERT_NE(window, 0u);
    const QRect place = placedOn(*x, window);
    EXPECT_EQ(place.size(), kClientSize) << "the window opened at a zoom that does not fit with its frame";
    const QRect outer = place.marginsAdded(x->frameExtents(window));
    EXPECT_TRUE(QRect(QPoint(), x->screenSize()).contains(outer))
        << "the frame lies off the screen: " << outer.x() << "," << outer.y() << " " << outer.width() << " x "
        << outer.height();

    // No larger zoom fits: Ctrl+Plus changes nothing, and the zoom kept for a
    // larger screen stays kept.
    QTest::qWait(kPaceMs);
    person->key(window, QStringLiteral("ctrl+plus"));
    QTest::qWait(kPaceMs);
    EXPECT_EQ(placedOn(*x, window).size(), kClientSize);
    // A zoom waiting to be kept is written as the program ends: once it has
    // ended, the file tells whether the key stored one.
    x->requestClose(window);
    ASSERT_TRUE(program->waitForExit(kExitTimeoutMs)) << "the program did not end";
    EXPECT_EQ(ProgramRun::readFile(settings), stored);
}

// ---------------------------------------------------------------------------
// On a Wayland compositor: a private headless weston.

class ZoomOnWayland : public ::testing::Test {
protected:
    void SetUp() override
    {
        weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        screenshooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
        if (weston.isEmpty() || screenshooter.isEmpty())
            GTEST_SKIP() << "needs weston and weston-screenshooter (tools/install-deps.sh --test installs them)";
        ASSERT_TRUE(runtime.isValid() && shots.isValid());
        // The compositor's socket lies in a runtime folder of its own, which
        // only its owner may enter.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        compositor.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        compositor.setProcessEnvironment(env);
        // --debug lets weston-screenshooter take the screen.
        compositor.start(weston,
                         {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                          QStringLiteral("--socket=") + kSocket, QStringLiteral("--width=1024"),
                          QStringLiteral("--height=768"), QStringLiteral("--debug")});
        ASSERT_TRUE(compositor.waitForStarted(kStartTimeoutMs)) << compositor.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(runtime.filePath(kSocket)) || !compositorUp(); },
                                    kStartTimeoutMs))
            << "weston did not start";
        ASSERT_TRUE(compositorUp()) << compositor.readAll().toStdString();
    }

    void TearDown() override
    {
        if (program && program->running()) {
            if (HasFailure())
                std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
        }
        program.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            if (!compositor.waitForFinished(5000)) {
                compositor.kill();
                compositor.waitForFinished(5000);
            }
        }
        if (HasFailure())
            std::cerr << "weston printed:\n" << compositor.readAll().toStdString() << std::endl;
    }

    bool compositorUp() const { return compositor.state() == QProcess::Running; }

    // The compositor's screen, as weston-screenshooter saves it into its
    // working folder; a null picture when that failed.
    QImage screenshot()
    {
        QDir folder(shots.path());
        for (const QString &old : folder.entryList(QDir::Files))
            folder.remove(old);
        QProcess shooter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(shots.path());
        shooter.start(screenshooter, {});
        if (!QTest::qWaitFor([&] { return shooter.state() == QProcess::NotRunning; }, kScreenTimeoutMs)) {
            shooter.kill();
            shooter.waitForFinished();
            return {};
        }
        const QStringList saved = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
        return saved.isEmpty() ? QImage()
                               : QImage(folder.filePath(saved.first())).convertToFormat(QImage::Format_RGB32);
    }

    // Starts the program on the compositor, with a zoom stored or none.
    void start(std::optional<int> storedZoom)
    {
        program = std::make_unique<ProgramRun>(QString());
        ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
        if (storedZoom) {
            const QString settings = program->configPath(QStringLiteral("mokemoke/mokemoke.conf"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[window]\nzoom=%1\n").arg(*storedZoom).toUtf8());
        }
        program->setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        program->setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        program->setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Nothing to fall back on: the program runs natively on Wayland or not at all.
        program->setEnvironment(QStringLiteral("DISPLAY"));
        program->start(QStringLiteral("dummy"));
    }

    // Waits for the title picture at `zoom` somewhere on the screen.
    std::optional<QPoint> waitForTitlePicture(int zoom)
    {
        std::optional<QPoint> found;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                const QImage shot = screenshot();
                found = shot.isNull() ? std::nullopt : findPicture(shot, stagedPicture(0), zoom);
                return found.has_value() || !program->running();
            },
            kStartTimeoutMs));
        return found;
    }

    const QString kSocket = QStringLiteral("mokemoke-test");
    QString weston, screenshooter;
    QTemporaryDir runtime, shots;
    QProcess compositor;
    std::unique_ptr<ProgramRun> program;
};

TEST_F(ZoomOnWayland, TheWindowShowsTheTitlePictureAt1xAnd2x)
{
    for (const std::optional<int> stored : {std::optional<int>(), std::optional<int>(2)}) {
        const int zoom = stored.value_or(1);
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        start(stored);
        const auto at = waitForTitlePicture(zoom);
        EXPECT_TRUE(at.has_value()) << "the title picture is not on the screen at " << zoom << "x, every pixel exact";
        EXPECT_TRUE(program->running()) << program->output().toStdString();
        program.reset();  // ends the program
        // Its window is gone before the next one comes.
        QTest::qWait(kPaceMs);
    }
}

}  // namespace
