#pragma once

#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

struct DecisionsPlanState : PlanLoad {
    bool generating = false;
    bool degraded = false;
    std::optional<QString> degradedReason;
    bool committing = false;
    bool committed = false;
    bool alreadyCommitted = false;
    std::optional<QString> commitError;
    // The page's copy of the plan: ticks and rewrites change it in place.
    std::optional<DecisionsPlanResponse> plan;
    QString judgeText;
    std::optional<QString> committedAt;
    bool floorExpanded = false;
};

// The decisions-plan beat without widgets: loads the proposed rules (polling
// every 4 s while the server still works them out), keeps the leader's
// ticks and rewrites in its copy of the plan and commits every row with the
// judge text once; then the page returns to the walker.
class DecisionsPlanViewModel : public StateViewModel<DecisionsPlanState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval { 4000 };

    // `returnToWalker` runs after a commit (the page's 600 ms hand-back).
    DecisionsPlanViewModel(
        OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    void commit();
    void toggleRow(int group, int row);
    void bulkRatify(int group);
    // An accepted rewrite of one row: the fields of the right kinds, and the
    // row is marked edited so that the commit carries its words.
    void rowPatched(int group, int row, const RowPatchResult& result);
    void judgePatched(const RowPatchResult& result);
    void toggleFloor();

    int tickedRowCount() const;
    // "Lock in these rules (6)".
    QString commitLabel() const;
    bool showsCommit() const;
    // The done card's line, none before the rules are locked in.
    std::optional<QString> doneLine() const;
    // The commit's groups: {key, rows} of every group, every row in order.
    QList<Json> commitGroups() const;
    const PlanPoller& poller() const { return _poll; }

Q_SIGNALS:
    // One group's rows changed (a tick, a bulk tick, a rewrite); the rest of
    // the state is as it was but for the ticked count.
    void groupChanged(int group);

private:
    QCoro::Task<> fetchPlan(LoadState::Ticket ticket, bool isPoll);
    QCoro::Task<> doCommit(QList<Json> groups, QString judgeText);
    DecisionRowDto* rowAt(int group, int row);

    OnboardingPlanServices _services;
    std::function<void()> _returnToWalker;
    OnboardingDecisionsPlanApi _api;
    PlanPoller _poll;
    // The read in force; the poll's reads belong to it.
    LoadState::Ticket _read = 0;
};
