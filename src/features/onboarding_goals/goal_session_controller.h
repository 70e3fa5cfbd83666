#pragma once

#include "data/onboarding/plan_clients.h"
#include "data/onboarding/plan_records.h"

#include <QCoro/QCoroTask>

#include <QObject>

#include <optional>

enum class GoalSessionState {
    idle,
    loading,
    active,
    ratified,
    skipped,
    fallbackAvailable,
    fallbackLoading,
    fallbackDone,
    error,
};

// "GoalSessionState." and the member's name ("GoalSessionState.fallbackDone").
QString goalSessionStateText(GoalSessionState state);

// Where one goal's planning with the strategist stands, without widgets:
// opens the goal's setup conversation, recovers a lost one once per reset,
// and asks for a quick draft when planning is unavailable. Says changed()
// after every change.
class GoalSessionController : public QObject {
    Q_OBJECT
public:
    GoalSessionController(OnboardingStrategizeApi api, StrategizeGoalEntry entry, QObject* parent = nullptr);

    GoalSessionState state() const { return _state; }
    const StrategizeGoalEntry& entry() const { return _entry; }
    const std::optional<QString>& conversationId() const { return _conversationId; }
    const std::optional<QString>& errorText() const { return _error; }
    // Set locally by markRatified and kept until the server reports the goal.
    bool ratifiedLocally() const { return _ratifiedLocally; }

    void startSession();
    void syncEntry(const StrategizeGoalEntry& entry);
    void healSession();
    void requestFallback();
    void reset();
    void markRatified();
    // Late replies change nothing from now on.
    void release();

    static inline const QString startFailed = QStringLiteral("Could not start your planning session.");
    static inline const QString loadFailed = QStringLiteral("Could not load the session. Please try again.");
    static inline const QString draftFailed = QStringLiteral("Could not create a draft. Please try again.");

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> doStart();
    QCoro::Task<> doHeal();
    QCoro::Task<> doFallback();
    void syncStateFromEntry();
    void set(GoalSessionState state, std::optional<QString> error = std::nullopt);

    OnboardingStrategizeApi _api;
    StrategizeGoalEntry _entry;
    GoalSessionState _state = GoalSessionState::idle;
    std::optional<QString> _conversationId;
    std::optional<QString> _error;
    bool _healAttempted = false;
    bool _released = false;
    bool _ratifiedLocally = false;
};
