#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/plan_records.h"
#include "features/onboarding_goals/goal_session_controller.h"
#include "features/onboarding_goals/goals_beat_services.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>

#include <optional>

struct StrategizeState {
    // The goals' first read (and a Retry); its failure says
    // strategize::loadFailed.
    LoadOnly load;
    QList<StrategizeGoalEntry> goals;
    int activeIndex = 0;
    bool committing = false;
    std::optional<QString> commitError;
    bool headerCollapsed = false;
};

namespace strategize {
// How long the pointer rests on a goal dot before its tip shows.
inline constexpr int dotTipMs = 500;
inline const QString loadFailed = QStringLiteral("Could not load your goals. Please try again.");
inline const QString commitFailed = QStringLiteral("Could not save your plans. Please try again.");
// "Help me build a strategy for: " + the goal's name + ".".
QString seedMessage(const QString& goalName);
// The state label of a goal's status: "Locked in", "Skipped", "Planning
// with you" or "Ready to plan".
QString stateLabel(const QString& sessionStatus);
} // namespace strategize

// The strategize beat: one goal at a time with its planning controller,
// moving on to the first unresolved goal after a skip or a lock-in, and
// closing the beat once every goal is resolved.
class StrategizeViewModel : public StateViewModel<StrategizeState> {
    Q_OBJECT
public:
    StrategizeViewModel(GoalsBeatServices services, NavigationContext navigation, QObject* parent = nullptr);
    ~StrategizeViewModel() override;

    void start();
    void retry() { start(); }

    // A goal counts as resolved when the server reports it ratified or
    // skipped, or its controller holds a lock-in made here.
    bool isResolved(int index) const;
    bool allResolved() const;
    // The goal as the header shows it: the server's entry, read as locked in
    // when its controller holds a lock-in made here and as "in_progress"
    // while its planning chat is open, until the server reports it resolved.
    StrategizeGoalEntry shownEntry(int index) const;
    int resolvedCount() const;
    bool canCommit() const { return allResolved() && !_state.committing; }
    // "1 of 3 planned".
    QString chipText() const;
    // "1 of 3 planned  ·  Grow revenue".
    QString collapsedLine() const;
    bool activeValid() const { return _state.activeIndex >= 0 && _state.activeIndex < _state.goals.size(); }
    // The controller of a position, made on first use; null outside the list.
    GoalSessionController* controllerFor(int index);
    // The controller of a position when it was made.
    GoalSessionController* existingController(int index) const;

    void onDotTapped(int index);
    // Asks "Skip this goal?" and skips the active goal on yes.
    void skipActive();
    void toggleHeader();
    void skipGoal(const QString& goalId);
    void onGoalRatified(const QString& goalId);
    void onCommit();
    void retrySession(int index);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doRefresh();
    QCoro::Task<> doSkip(QString goalId);
    QCoro::Task<> doRatified(QString goalId);
    QCoro::Task<> doCommit();
    QCoro::Task<> doSkipActive();
    void growControllers();
    void activateGoal(int index);
    int firstUnresolved() const;
    void moveToFirstUnresolved();

    GoalsBeatServices _services;
    NavigationContext _navigation;
    OnboardingStrategizeApi _api;
    QList<QPointer<GoalSessionController>> _controllers;
};
