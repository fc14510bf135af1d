// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// One piece of work off the window's thread and its result back on it, from
// the start to the result in the window's hands: offthread::Job on a thread
// and on the event loop, against the floors under them (a call posted to the
// loop; a bare thread that posts back) and against QtConcurrent::run with a
// QFutureWatcher. Then the window's share of a zoom key: keeping it now,
// against writing it on the spot as every key once did.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTemporaryDir>

#include <thread>

#ifdef MOKEMOKE_BENCH_QTCONCURRENT
#include <QFutureWatcher>
#include <QtConcurrent>
#endif

#include "offthread/job.h"
#include "render/zoomsetting.h"

namespace {

// Runs the window's loop until `arrived`, sleeping while nothing comes.
void runLoopUntil(const bool &arrived)
{
    while (!arrived)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_FloorPostedToTheLoop(benchmark::State &state)
{
    for (auto _ : state) {
        bool arrived = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&arrived] { arrived = true; }, Qt::QueuedConnection);
        runLoopUntil(arrived);
    }
}

void BM_FloorThreadPostingBack(benchmark::State &state)
{
    for (auto _ : state) {
        bool arrived = false;
        int result = 0;
        std::thread worker([&result, &arrived] {
            const int made = 42;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&result, &arrived, made] {
                    result = made;
                    arrived = true;
                },
                Qt::QueuedConnection);
        });
        runLoopUntil(arrived);
        worker.join();
        benchmark::DoNotOptimize(result);
    }
}

void BM_Job(benchmark::State &state, offthread::Runner runner)
{
    for (auto _ : state) {
        bool arrived = false;
        int result = 0;
        auto job = offthread::start([] { return 42; },
                                    [&](int made) {
                                        result = made;
                                        arrived = true;
                                    },
                                    runner);
        runLoopUntil(arrived);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FloorPostedToTheLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorThreadPostingBack)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Job, on_a_thread, offthread::Runner::Thread)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Job, on_the_event_loop, offthread::Runner::EventLoop)->Unit(benchmark::kMicrosecond);

#ifdef MOKEMOKE_BENCH_QTCONCURRENT
void BM_QtConcurrentWithAWatcher(benchmark::State &state)
{
    for (auto _ : state) {
        bool arrived = false;
        int result = 0;
        QFutureWatcher<int> watcher;
        QObject::connect(&watcher, &QFutureWatcher<int>::finished, [&] {
            result = watcher.result();
            arrived = true;
        });
        watcher.setFuture(QtConcurrent::run([] { return 42; }));
        runLoopUntil(arrived);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_QtConcurrentWithAWatcher)->Unit(benchmark::kMicrosecond);
#endif

// A folder on the disk the user's settings live on: a temporary folder in
// memory would hide what a write waits for.
QString settingsFolder()
{
    static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench-zoom-XXXXXX")));
    return folder.path();
}

// What a zoom key costs the window now: the zoom is kept, written later.
void BM_ZoomKeyKeptForLater(benchmark::State &state)
{
    render::ZoomSetting setting(settingsFolder() + QStringLiteral("/kept/mokemoke.conf"));
    int zoom = 1;
    for (auto _ : state) {
        zoom = zoom % 3 + 1;
        setting.keep(zoom);
    }
}

// What it cost when every key wrote the file on the spot (now through
// QSettings): the wait the window no longer has.
void BM_ZoomWrittenOnTheSpot(benchmark::State &state)
{
    const QString file = settingsFolder() + QStringLiteral("/spot/mokemoke.conf");
    int zoom = 1;
    for (auto _ : state) {
        zoom = zoom % 3 + 1;
        benchmark::DoNotOptimize(render::ZoomSetting::write(file, zoom));
    }
}
BENCHMARK(BM_ZoomKeyKeptForLater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomWrittenOnTheSpot)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
