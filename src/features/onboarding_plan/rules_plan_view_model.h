#pragma once

#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

struct RulesPlanState : PlanLoad {
    bool generating = false;
    bool noGoals = false;
    bool degraded = false;
    bool committing = false;
    bool committed = false;
    bool alreadyCommitted = false;
    std::optional<QString> commitError;
    QStringList floorLabels;
    // The page's copy of the rules: ticks and rewrites change them in place.
    QList<RulesPlanFlagRow> flag;
    QList<RulesPlanSkipRow> skip;
    QString judgeText;
    std::optional<QString> committedAt;
    bool floorExpanded = false;
};

// The rules-plan beat without widgets: the rules to flag and to skip, the
// relevance floor and the judge text, polled every 4 s while the server
// still works them out; the leader's ticks and rewrites are committed once,
// unticked rows included; then the page returns to the walker.
class RulesPlanViewModel : public StateViewModel<RulesPlanState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval { 4000 };

    RulesPlanViewModel(
        OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    void commit();
    void toggleFlag(int row);
    void toggleSkip(int row);
    // An accepted rewrite: the fields of the right kinds only.
    void flagPatched(int row, const RowPatchResult& result);
    void skipPatched(int row, const RowPatchResult& result);
    void judgePatched(const RowPatchResult& result);
    void toggleFloor();

    std::optional<QString> doneLine() const;
    const PlanPoller& poller() const { return _poll; }

private:
    QCoro::Task<> fetchPlan(LoadState::Ticket ticket, bool isPoll);
    QCoro::Task<> doCommit(QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip);

    OnboardingPlanServices _services;
    std::function<void()> _returnToWalker;
    OnboardingRulesPlanApi _api;
    PlanPoller _poll;
    // The read in force; the poll's reads belong to it.
    LoadState::Ticket _read = 0;
};
