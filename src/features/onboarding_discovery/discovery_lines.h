#pragma once

#include "base/json.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/pampering_hook_strip.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <optional>

// The discoveries research made about the leader, shown one at a time in the
// research page's progress strip: each for `show`, then hidden for `gap`
// before the next; at most six in the queue's life, never a text twice (a
// text already queued is not queued again), none below 0.6 confidence.
class DiscoveryLineQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int maxShown = 6;
    static constexpr double minConfidence = 0.6;
    struct Timing {
        std::chrono::milliseconds show { 3200 };
        std::chrono::milliseconds gap { 320 };
    };

    explicit DiscoveryLineQueue(OnboardingTimers& timers, QObject* parent = nullptr);
    DiscoveryLineQueue(OnboardingTimers& timers, Timing timing, QObject* parent = nullptr);
    ~DiscoveryLineQueue() override;

    // A generation result's raw "pamperingHooks"; elements that are no
    // object or do not read are skipped.
    void enqueue(const Json& rawList);

    // The line on show (visible or fading out), if any.
    const std::optional<PamperingHook>& current() const { return _current; }
    bool visible() const { return _visible; }
    // The visible line's text, else empty.
    QString visibleText() const { return _visible && _current ? _current->text : QString(); }
    int shownCount() const { return _shown; }
    int queuedCount() const { return int(_queue.size()); }

Q_SIGNALS:
    void changed();

private:
    void showNext();
    void fadeOut();
    void clearCurrent();
    void restartTimer(std::chrono::milliseconds delay, void (DiscoveryLineQueue::*then)());

    OnboardingTimers& _timers;
    Timing _timing;
    QList<PamperingHook> _queue;
    std::optional<PamperingHook> _current;
    bool _visible = false;
    int _timer = 0;
    int _shown = 0;
    QSet<QString> _seen;
};
