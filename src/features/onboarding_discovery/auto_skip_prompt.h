#pragma once

#include "data/onboarding/walker_side_calls.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

// Collects the pieces the server skipped by itself and announces them in one
// prompt once none has arrived for `batch` (900 ms).
class AutoSkipPrompt : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QString& message, const QList<ResearchSubstepEntry>& batch)>;

    AutoSkipPrompt(OnboardingTimers& timers, Show show, QObject* parent = nullptr);
    AutoSkipPrompt(
        OnboardingTimers& timers, std::chrono::milliseconds batch, Show show, QObject* parent = nullptr);
    ~AutoSkipPrompt() override;

    void queue(const ResearchSubstepEntry& entry);
    int queuedCount() const { return int(_queue.size()); }

    // "I couldn't find much on <title>. Want to tell me?" for one piece,
    // "... on <n> of these. ..." for more.
    static QString message(const QList<ResearchSubstepEntry>& batch);

private:
    void fire();

    OnboardingTimers& _timers;
    std::chrono::milliseconds _batch;
    Show _show;
    QList<ResearchSubstepEntry> _queue;
    int _timer = 0;
};
