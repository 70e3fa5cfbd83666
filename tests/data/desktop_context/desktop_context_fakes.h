#pragma once

#include "base/debug_print.h"
#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_channel.h"
#include "data/desktop_context/desktop_context_runtime.h"
#include "platform/memory_box.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>

class FakeTimeline;

class FakeTimer : public DesktopContextTimer {
public:
    explicit FakeTimer(FakeTimeline* timeline);
    ~FakeTimer() override;
    void start(int ms, bool repeating, std::function<void()> fire) override;
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    FakeTimeline* timeline;
    qint64 dueMs = 0;
    int intervalMs = 0;
    bool repeating = false;
    bool active = false;
    std::function<void()> fire;
};

// The clock, timers and a seeded random source; advance() moves the clock
// and fires every timer that falls due on the way, in time order.
class FakeTimeline {
public:
    qint64 nowMs = 0;
    QDateTime origin = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    QList<FakeTimer*> timers;
    QRandomGenerator random { 41 };

    QDateTime now() const { return origin.addMSecs(nowMs); }
    DesktopContextRuntime runtime()
    {
        DesktopContextRuntime r;
        r.now = [this] { return now(); };
        r.makeTimer = [this] { return std::make_unique<FakeTimer>(this); };
        r.bounded = [this](int low, int high) { return int(random.bounded(low, high)); };
        return r;
    }
    void advance(qint64 ms)
    {
        const qint64 target = nowMs + ms;
        for (;;) {
            FakeTimer* next = nullptr;
            for (FakeTimer* t : timers) {
                if (t->active && t->dueMs <= target && (!next || t->dueMs < next->dueMs))
                    next = t;
            }
            if (!next)
                break;
            nowMs = std::max(nowMs, next->dueMs);
            if (next->repeating)
                next->dueMs += next->intervalMs;
            else
                next->active = false;
            const std::function<void()> fire = next->fire;
            fire();
        }
        nowMs = target;
    }
    int activeCount() const
    {
        return int(std::count_if(timers.begin(), timers.end(), [](FakeTimer* t) { return t->active; }));
    }
};

inline FakeTimer::FakeTimer(FakeTimeline* t)
    : timeline(t)
{
    timeline->timers << this;
}
inline FakeTimer::~FakeTimer()
{
    timeline->timers.removeAll(this);
}
inline void FakeTimer::start(int ms, bool repeat, std::function<void()> f)
{
    dueMs = timeline->nowMs + ms;
    intervalMs = ms;
    repeating = repeat;
    active = true;
    fire = std::move(f);
}

// A host that answers from its fields; `hold` keeps captures waiting until
// release().
class FakeChannel : public QObject, public DesktopContextChannel {
    Q_OBJECT
public:
    bool observe = true;
    std::optional<DesktopContextForegroundInfo> foreground;
    CaptureResult reply;
    bool hold = false;
    int captures = 0;
    int stops = 0;
    bool lastIncludeBrowser = false;
    bool lastIncludeText = false;
    int lastMaxChars = 0;

    QCoro::Task<CaptureResult> captureNow(bool includeBrowser, bool includeText, int maxChars) override
    {
        ++captures;
        lastIncludeBrowser = includeBrowser;
        lastIncludeText = includeText;
        lastMaxChars = maxChars;
        if (hold)
            co_await qCoro(this, &FakeChannel::released);
        // A copy: co_return moves from what it is given.
        CaptureResult copy = reply;
        co_return copy;
    }
    QCoro::Task<std::optional<DesktopContextForegroundInfo>> getForegroundWindow() override
    {
        std::optional<DesktopContextForegroundInfo> copy = foreground;
        co_return copy;
    }
    QCoro::Task<bool> startObserving() override { co_return observe; }
    void stopObserving() override { ++stops; }

    void send(const Json& value) { deliver(value); }
    void switchTo(const DesktopContextForegroundInfo& window)
    {
        send(Json { { "type", "foregroundChanged" }, { "foreground", window.toJson() } });
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// The REST family in memory: uploads answer from `outcomes` (the last one
// repeats; none means success with `echo`), preferences live in `server`.
class FakeApi : public DesktopContextApi {
public:
    QList<IngestOutcome> outcomes;
    IngestBatchResult echo = [] {
        IngestBatchResult r;
        r.captureEnabled = true;
        r.excludedApps = QStringList {};
        r.excludedDomains = QStringList {};
        return r;
    }();
    QList<QList<DesktopContextEvent>> posted;
    DesktopContextSettings server;
    int gets = 0;
    int puts = 0;
    bool failGet = false;
    bool failPut = false;
    qint64 deleted = 0;
    int deletes = 0;

    QCoro::Task<IngestOutcome> postEvents(QString, QList<DesktopContextEvent> events) override
    {
        posted << events;
        if (outcomes.isEmpty()) {
            IngestOutcome success = IngestSuccess { echo };
            co_return success;
        }
        const IngestOutcome outcome = outcomes.size() > 1 ? outcomes.takeFirst() : outcomes.first();
        co_return outcome;
    }
    DesktopContextSummary summary;
    QCoro::Task<DesktopContextSummary> getSummary() override
    {
        DesktopContextSummary copy = summary;
        co_return copy;
    }
    QCoro::Task<DesktopContextSettings> getSettings() override
    {
        ++gets;
        if (failGet)
            throw std::runtime_error("get failed");
        DesktopContextSettings copy = server;
        co_return copy;
    }
    QCoro::Task<DesktopContextSettings> putSettings(DesktopContextSettings settings) override
    {
        ++puts;
        if (failPut)
            throw std::runtime_error("put failed");
        server = settings;
        co_return settings;
    }
    QCoro::Task<qint64> deleteAll(bool) override
    {
        ++deletes;
        co_return deleted;
    }
    QList<int> batchSizes() const
    {
        QList<int> sizes;
        for (const auto& batch : posted)
            sizes << int(batch.size());
        return sizes;
    }
};

// Collects the debug lines while alive.
class DebugLines {
public:
    QStringList lines;
    DebugLines()
    {
        setDebugPrint([this](const QString& line) { lines << line; });
    }
    ~DebugLines() { setDebugPrint({}); }
    int count(const QString& prefix) const
    {
        return int(std::count_if(
            lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); }));
    }
};
