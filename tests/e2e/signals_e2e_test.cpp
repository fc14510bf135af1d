// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The real program asked to end by a signal while a reset is being written,
// on a slow disk (every sync waits 1.5 s, see tests/support/slowsync.cpp):
// it ends as a closed window does, once both files are written, with the
// status of a program ended by that signal. A second signal ends it at once,
// and the next start removes what that left. One while a box of the start is
// shown ends the program before its window opens.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tests/e2e/programonx.h"
#include "tests/support/filebytes.h"
#include "tests/support/programrun.h"
#include "tests/support/xdisplay.h"

namespace {

using WindowId = XDisplay::WindowId;

const QString kTitle = QStringLiteral("もけもけねふ");
const QString kConfirmTitle = QStringLiteral("確認");
const QString kPlayerFile = QStringLiteral("dat/my.dat");
const QString kResultsName = QStringLiteral("成績.txt");
const QByteArray kResultsFile = QByteArray::fromStdString(kResultsFileBytes);
// The temporary names of a save: "my.dat.mokemoke-save-3f9c02a1b7d4e650.tmp".
const QString kTemporaries = QStringLiteral("*.mokemoke-save-*.tmp");

constexpr int kSyncDelayMs = 1500;  // each of a reset's four syncs (two files, two folders)
constexpr int kStartTimeoutMs = 15000;  // the program's window appears
constexpr int kBoxTimeoutMs = 5000;  // a box opens or closes
// A reset question is read before it is answered: an answer sooner than its
// first look (400 ms) is no answer.
constexpr int kReadTheQuestionMs = 700;
// The reset's writing takes its four syncs; the end adds the settings' own.
constexpr int kWrittenTimeoutMs = 12 * kSyncDelayMs + 10000;
// A second signal ends the program at once: well before one more sync.
constexpr int kAtOnceTimeoutMs = 5000;

// The bundled player data as a played game (other money on line 2): a reset
// shows in the file.
QByteArray playedGame(const QByteArray &defaults)
{
    const qsizetype moneyAt = defaults.indexOf("\r\n") + 2;
    return defaults.left(moneyAt) + "123456" + defaults.mid(defaults.indexOf("\r\n", moneyAt));
}

class EndsBySignal : public ProgramOnX {
protected:
    void SetUp() override
    {
#ifndef MOKEMOKE_SLOWSYNC
        GTEST_SKIP() << "needs the slow-disk library, built on Linux only";
#else
        if (qEnvironmentVariable("MOKEMOKE_TEST_SINK").isEmpty())
            GTEST_SKIP() << "needs MOKEMOKE_TEST_SINK (a PulseAudio sink, with PULSE_SERVER); ./test.sh provides it";
        ProgramOnX::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        defaults = program->read(kPlayerFile);
        played = playedGame(defaults);
        program->write(kPlayerFile, played);
        slowDisk(true);
#endif
    }

    void slowDisk(bool slow)
    {
#ifdef MOKEMOKE_SLOWSYNC
        program->setEnvironment(QStringLiteral("LD_PRELOAD"), slow ? QStringLiteral(MOKEMOKE_SLOWSYNC) : QString());
        program->setEnvironment(QStringLiteral("MOKEMOKE_TEST_SYNC_DELAY_MS"),
                                slow ? QString::number(kSyncDelayMs) : QString());
#endif
    }

    std::optional<WindowId> waitForWindow(const QString &title, int timeoutMs)
    {
        std::optional<WindowId> found;
        [[maybe_unused]] const bool appeared = QTest::qWaitFor(
            [&] {
                for (const XDisplay::TopLevel &w : x->shownWindows())
                    if (w.title == title)
                        found = w.id;
                return found.has_value() || !program->running();
            },
            timeoutMs);
        return found;
    }

    bool shown(WindowId window) const
    {
        for (const XDisplay::TopLevel &w : x->shownWindows())
            if (w.id == window)
                return true;
        return false;
    }

    // Starts the program, presses Enter and answers yes: the reset is being
    // written once this returns.
    void startAReset()
    {
        program->start();
        const std::optional<WindowId> window = waitForWindow(kTitle, kStartTimeoutMs);
        ASSERT_TRUE(window) << "no window titled " << kTitle.toStdString() << " appeared";
        person->key(*window, QStringLiteral("Return"));
        const std::optional<WindowId> box = waitForWindow(kConfirmTitle, kBoxTimeoutMs);
        ASSERT_TRUE(box) << "no reset question appeared";
        // An answer inside the question's first look is no answer, and the
        // question may be drawn late on a busy machine: the answer is given
        // again once it surely was not.
        for (int attempt = 0; attempt < 3 && shown(*box); ++attempt) {
            QTest::qWait(kReadTheQuestionMs);
            person->key(*box, QStringLiteral("Return"));
            [[maybe_unused]] const bool gone = QTest::qWaitFor([&] { return !shown(*box); }, kBoxTimeoutMs);
        }
        ASSERT_FALSE(shown(*box)) << "the reset question took no yes";
    }

    // The save's temporary files, in the program folder and in dat/.
    QStringList temporaries() const
    {
        QStringList found;
        for (const QString &folder : {program->path(QString()), program->path(QStringLiteral("dat"))})
            for (const QString &name : QDir(folder).entryList({kTemporaries}, QDir::Files | QDir::Hidden))
                found << QDir(folder).filePath(name);
        return found;
    }

    bool temporaryOf(const QString &file) const
    {
        for (const QString &path : temporaries())
            if (QFileInfo(path).fileName().startsWith(file + QStringLiteral(".mokemoke-save-")))
                return true;
        return false;
    }

    QByteArray defaults;
    QByteArray played;
};

// The reset's writing, step by step on the slow disk: each lasts a sync (1.5 s).
struct Moment {
    const char *what;
    int signal;
    std::function<bool()> reached;
};

TEST_F(EndsBySignal, DuringAResetTheProgramEndsOnceBothFilesAreWritten)
{
    const Moment moments[] = {
        {"SIGTERM while my.dat's temporary is synced", SIGTERM,
         [this] { return temporaryOf(QStringLiteral("my.dat")); }},
        {"SIGINT once my.dat is in place, before the results file", SIGINT,
         [this] {
             return program->read(kPlayerFile) == defaults && program->read(kResultsName).isNull()
                 && !temporaryOf(kResultsName);
         }},
        {"SIGHUP while the results file's temporary is synced", SIGHUP, [this] { return temporaryOf(kResultsName); }},
    };
    for (const Moment &m : moments) {
        SCOPED_TRACE(m.what);
        if (m.signal != moments[0].signal) {
            // A program folder of its own for each signal.
            program = std::make_unique<ProgramRun>(display);
            ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
            program->write(kPlayerFile, played);
            slowDisk(true);
        }
        ASSERT_NO_FATAL_FAILURE(startAReset());
        ASSERT_TRUE(QTest::qWaitFor(m.reached, kWrittenTimeoutMs)) << "the reset's writing never came to that step";
        program->sendSignal(m.signal);

        ASSERT_TRUE(program->waitForExit(kWrittenTimeoutMs)) << "the program did not end";
        EXPECT_EQ(program->shellStatus(), 128 + m.signal) << "the program did not end as that signal ends one";
        EXPECT_TRUE(program->read(kPlayerFile) == defaults) << "the player data was not reset";
        EXPECT_TRUE(program->read(kResultsName) == kResultsFile) << "the results file was not written";
        EXPECT_EQ(temporaries().join(QLatin1Char(' ')).toStdString(), "") << "temporary files were left";
        if (HasFailure())
            std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
    }
}

TEST_F(EndsBySignal, ASecondSignalEndsItAtOnceAndTheNextStartRemovesWhatItLeft)
{
    ASSERT_NO_FATAL_FAILURE(startAReset());
    // Meanwhile another copy's first start was cut short while it seeded the
    // user's folder. (This copy is portable: it makes no user's folder.)
    const QString seeding
        = QDir::cleanPath(program->userDataPath(QString()) + QStringLiteral("/../mokemoke.new-0123456789abcdef"));
    ASSERT_TRUE(QDir().mkpath(seeding));
    writeBytes((seeding + QStringLiteral("/my.dat")).toStdString(), "half a seeding");

    ASSERT_TRUE(QTest::qWaitFor([&] { return temporaryOf(QStringLiteral("my.dat")); }, kWrittenTimeoutMs))
        << "my.dat's temporary never appeared";
    const QStringList left = temporaries();
    program->sendSignal(SIGTERM);
    // Two of one signal sent before the program takes the first are one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program->output().contains(QStringLiteral("signal 15")); }, kAtOnceTimeoutMs))
        << "the program did not take the signal";
    program->sendSignal(SIGTERM);
    ASSERT_TRUE(program->waitForExit(kAtOnceTimeoutMs)) << "the second signal did not end the program at once";
    EXPECT_EQ(program->shellStatus(), 128 + SIGTERM);
    // The old file is whole: the new one never took its place.
    EXPECT_TRUE(program->read(kPlayerFile) == played) << "my.dat is neither the old file nor the new one";
    EXPECT_EQ(temporaries(), left) << "the temporary file was not what was left";

    // The next start, on a disk of usual speed, removes both and says so.
    slowDisk(false);
    program->start();
    ASSERT_TRUE(waitForWindow(kTitle, kStartTimeoutMs)) << "no window titled " << kTitle.toStdString() << " appeared";
    EXPECT_EQ(temporaries().join(QLatin1Char(' ')).toStdString(), "") << "the temporary file stayed";
    EXPECT_FALSE(QFileInfo::exists(seeding)) << "the seeding's folder stayed";
    const QString printed = program->output();
    for (const QString &gone : left + QStringList{seeding})
        EXPECT_TRUE(printed.contains(QStringLiteral("removed ") + gone))
            << "not named as removed: " << gone.toStdString();
    EXPECT_TRUE(program->read(kPlayerFile) == played) << "the player data was changed";
    program->sendSignal(SIGTERM);
    ASSERT_TRUE(program->waitForExit(kAtOnceTimeoutMs)) << "the program did not end";
    EXPECT_EQ(program->shellStatus(), 128 + SIGTERM);
}

// A signal while a box of the start is shown closes the box as its button
// would, and the program ends by the signal: no window opens that was not
// open yet (the story's, when the box came before it), and the end is not
// the box's own.
TEST_F(EndsBySignal, WhileABoxOfTheStartIsShownNoOtherWindowOpens)
{
    struct Case {
        const char *what;
        const char *audioDriver;
        bool removePlayerFile;
        std::size_t windowsBeforeTheBox;  // of the program's title
    };
    const Case cases[] = {
        // Before the story's window, which would open once the box is closed.
        {"my.dat missing", "pulseaudio", true, 0},
        // Over the story's window (the output opens after its first frame);
        // the program would end with 1 once the box is closed.
        {"no sound output", "mokemoke_no_such_driver", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            program = std::make_unique<ProgramRun>(display);
            ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
        }
        slowDisk(false);
        if (c.removePlayerFile) {
            ASSERT_TRUE(QFile::remove(program->path(kPlayerFile)));
        }
        const QByteArray playerData = program->read(kPlayerFile);
        program->start(QString::fromLatin1(c.audioDriver));
        std::set<WindowId> seen;
        const auto look = [&] {
            for (const XDisplay::TopLevel &w : x->shownWindows())
                if (w.title == kTitle)
                    seen.insert(w.id);
        };
        const bool boxShown = QTest::qWaitFor(
            [&] {
                look();
                return seen.size() > c.windowsBeforeTheBox || !program->running();
            },
            kStartTimeoutMs);
        ASSERT_TRUE(boxShown && seen.size() == c.windowsBeforeTheBox + 1) << seen.size() << " window(s) appeared";

        program->sendSignal(SIGTERM);
        // Every window of the program's title seen until it ends: those there
        // with the box, and no other.
        const bool ended = QTest::qWaitFor(
            [&] {
                look();
                return !program->running();
            },
            kAtOnceTimeoutMs);
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(program->shellStatus(), 128 + SIGTERM) << "the program did not end as that signal ends one";
        EXPECT_EQ(seen.size(), c.windowsBeforeTheBox + 1) << "the story's window opened";
        EXPECT_TRUE(program->read(kPlayerFile) == playerData) << "the player data was changed";
        EXPECT_TRUE(program->read(kResultsName).isNull()) << "the results file was written";
        if (HasFailure())
            std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
    }
}

}  // namespace
