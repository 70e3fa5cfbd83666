#include "fake_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {

QList<FakeSettleProbe*>& probes()
{
    static QList<FakeSettleProbe*> live;
    return live;
}

// Counts the deliveries that mean the code still has work queued. Timers
// with an interval and paint-side events are left out: they recur on their
// own (polling, animations) and would keep the thread from ever settling.
// For the same reason a queued call delivered in a round with painting or
// layout, or right after one, is taken for that frame's echo (code that
// defers a step to just after each frame) rather than for new work.
class ActivityCounter : public QObject {
public:
    quint64 count = 0; // everything counted but queued calls
    quint64 queuedCalls = 0;
    quint64 frames = 0;
    // What was counted last, for the warning when the thread never settles.
    QByteArray last;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (isFrameEvent(event->type())) {
            ++frames;
        } else if (event->type() == QEvent::MetaCall) {
            ++queuedCalls;
            noteLast(receiver, event);
        } else if (counts(receiver, event)) {
            ++count;
            noteLast(receiver, event);
        }
        return false;
    }

private:
    void noteLast(QObject* receiver, QEvent* event)
    {
        last = QByteArray(receiver->metaObject()->className()) + " event "
            + QByteArray::number(int(event->type()));
    }

    static bool isFrameEvent(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::Resize:
        case QEvent::Show:
            return true;
        default:
            return false;
        }
    }

    static bool counts(QObject* receiver, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::DeferredDelete:
        case QEvent::SockAct:
        case QEvent::SockClose:
            return true;
        case QEvent::Timer:
            return isZeroTimer(receiver, static_cast<QTimerEvent*>(event)->timerId());
        default:
            return event->type() >= QEvent::User && event->type() <= QEvent::MaxUser;
        }
    }

    static bool isZeroTimer(QObject* receiver, int timerId)
    {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return false;
        const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(receiver);
        return std::any_of(
            timers.cbegin(), timers.cend(), [timerId](const QAbstractEventDispatcher::TimerInfo& t) {
                return t.timerId == timerId && t.interval == 0;
            });
    }
};

} // namespace

bool fakeWaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the blocking round below when nothing else happens before the
    // deadline. A coarse timer may fire up to 5% early; a precise one is
    // re-armed all the same when it fired short of the deadline, or the
    // round would block until some unrelated timer (a 75-second watch) ends it.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        if (!wake.isActive())
            wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool fakeSettle(std::chrono::milliseconds quiet, std::chrono::milliseconds cap)
{
    constexpr int calmRoundsNeeded = 3;
    ActivityCounter activity;
    QCoreApplication::instance()->installEventFilter(&activity);
    const QDeadlineTimer deadline(cap);
    QElapsedTimer calmFor;
    calmFor.start();
    int calmRounds = 0;
    bool framedBefore = false;
    // Ends a blocking round when nothing arrives before the quiet time is up.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool settled = false;
    while (!deadline.hasExpired()) {
        const quint64 before = activity.count;
        const quint64 callsBefore = activity.queuedCalls;
        const quint64 framesBefore = activity.frames;
        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
        if (calmRounds >= calmRoundsNeeded) {
            wake.start(int(std::max<qint64>(1, quiet.count() - calmFor.elapsed())));
            flags |= QEventLoop::WaitForMoreEvents;
        }
        QCoreApplication::processEvents(flags);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool framed = activity.frames != framesBefore;
        bool busy
            = activity.count != before || (activity.queuedCalls != callsBefore && !framed && !framedBefore);
        framedBefore = framed;
        bool probeBusy = false;
        for (const FakeSettleProbe* probe : std::as_const(probes()))
            probeBusy = probe->busy() || probeBusy; // every probe is asked: asking resets what it saw
        if (probeBusy && !busy)
            activity.last = "a fake host's connection";
        busy = busy || probeBusy;
        if (busy) {
            calmRounds = 0;
            calmFor.restart();
            continue;
        }
        ++calmRounds;
        if (calmRounds >= calmRoundsNeeded && calmFor.elapsed() >= quiet.count()) {
            settled = true;
            break;
        }
    }
    QCoreApplication::instance()->removeEventFilter(&activity);
    if (!settled)
        qWarning("fakeSettle: still busy after %lld ms (last: %s)", static_cast<long long>(cap.count()),
            activity.last.constData());
    return settled;
}

FakeSettleProbe::FakeSettleProbe(std::function<bool()> busy)
    : _busy(std::move(busy))
{
    probes().append(this);
}

FakeSettleProbe::~FakeSettleProbe()
{
    probes().removeOne(this);
}
