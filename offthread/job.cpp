// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "offthread/job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace offthread {

Runner programRunner()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page built without threads has the window's thread alone.
    return Runner::EventLoop;
#else
    return Runner::Thread;
#endif
}

namespace detail {

void postToApplication(std::function<void()> call)
{
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application no event loop would ever take the call, and the
    // result would be lost without a word.
    if (!application)
        qFatal("mokemoke: a result for the window's thread, but no application to take it");
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

bool onApplicationThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

}  // namespace detail

}  // namespace offthread
