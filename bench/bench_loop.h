#pragma once

// The event-loop and CPU-time helpers the benches that drive the real window share.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <functional>

namespace bench {

// Runs the event loop for `ms` without spinning, as the application does,
// then deletes what was left for deletion, as the application's own loop
// does when control returns to it (a nested loop does not).
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop in steps of `stepMs` until `done` holds or `ms`
// passed; false on time-out.
inline bool settleUntil(const std::function<bool()>& done, int ms, int stepMs = 20)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        settle(stepMs);
    }
    return true;
}

// Runs the event loop until `window` has asked for no frame for `quietMs`
// (what an earlier step left moving, a toast sliding in or out, has come to
// rest), or `ms` passed; false on time-out.
inline bool settleUntilQuiet(QWidget* window, int quietMs, int ms)
{
    struct FrameClock : QObject {
        QElapsedTimer sinceFrame;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::UpdateRequest)
                sinceFrame.start();
            return false;
        }
    } frames;
    frames.sinceFrame.start();
    window->installEventFilter(&frames);
    const bool quiet = settleUntil([&frames, quietMs] { return frames.sinceFrame.elapsed() >= quietMs; }, ms);
    window->removeEventFilter(&frames);
    return quiet;
}

// Runs the event loop until `done` holds (10 s at most); the time since
// `start` then, in milliseconds.
template<typename Done> double waitFrom(const QElapsedTimer& start, Done done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return start.nsecsElapsed() / 1e6;
}

// Paints `widget` once, whole, as a frame would.
inline void renderOnce(QWidget* widget)
{
    QImage frame(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&frame);
}

// One frame as the window itself paints it: the layouts the last turn of
// the loop asked for, then the repaint of what the window marked dirty (no
// forced repaint of the whole window).
inline void paintWhatIsDirty()
{
    for (int pass = 0; pass < 6; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// User and system CPU time of the whole process so far, in seconds.
inline double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace bench
