#pragma once

class DioClient;

#include "data/onboarding/plan_records.h"

#include <QCoro/QCoroTask>

#include <memory>

class OnboardingTransport;

// The REST clients of the onboarding plan beats, on the general API host.
// Each holds only the transport it was made with: made with a client, the
// transport onboarding::transportFor gives its kind at that moment (the
// rehearsal override while one is set, else that client),
// and keeps no other state: no cache, no retry, no time-out of its own. Refusals an operation lists become
// the typed exceptions written beside it; every other failure (other statuses, no answer, a reply of the
// wrong kind) reaches the caller as it came.

class OnboardingWatchPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingWatchPlanApi(DioClient* client);
    explicit OnboardingWatchPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/watch-plan, the reply's `data`. A reply without a
    // `data` object gives the empty warming plan; one that is not even an
    // object also logs "[WatchPlanApi] unexpected GET shape: <body>".
    QCoro::Task<WatchPlanResponse> getWatchPlan() const;
    // POST /onboarding/watch-plan/commit {rows}. 409:
    // WatchPlanConflictException; 400: WatchPlanValidationException.
    QCoro::Task<WatchPlanCommitResult> commitWatchPlan(QList<WatchPlanCommitRow> rows) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingTrackingPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingTrackingPlanApi(DioClient* client);
    explicit OnboardingTrackingPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/tracking-plan: `data`, else the body; the empty plan
    // for a body that is not an object.
    QCoro::Task<TrackingPlanResponse> getTrackingPlan() const;
    // POST /onboarding/tracking-plan/commit {sections}. 425:
    // TrackingPlanWarmingException; 409: TrackingPlanConflictException.
    QCoro::Task<TrackingPlanCommitResult> commitTrackingPlan(QList<Json> sections) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingRulesPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingRulesPlanApi(DioClient* client);
    explicit OnboardingRulesPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/rules-plan, the reply's `data`; without it "Unexpected
    // response from rules-plan.". 409: RulesPlanNoGoalsException.
    QCoro::Task<RulesPlanData> getRulesPlan() const;
    // POST /onboarding/rules-plan/commit {flag, skip, judge: {text}}; a
    // reply without `data` fails with "Unexpected response from rules-plan
    // commit.". 409: RulesPlanConflictException; 400:
    // RulesPlanValidationException.
    QCoro::Task<CommitRulesPlanResult> commitRulesPlan(
        QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingDecisionsPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingDecisionsPlanApi(DioClient* client);
    explicit OnboardingDecisionsPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/decisions-plan: `data`, else the body; the empty plan
    // for a body that is not an object.
    QCoro::Task<DecisionsPlanResponse> getDecisionsPlan() const;
    // POST /onboarding/decisions-plan/commit {groups, judgeText}. 409:
    // DecisionsPlanConflictException.
    QCoro::Task<DecisionsPlanCommitResult> commitDecisionsPlan(QList<Json> groups, QString judgeText) const;

    // The group entries the commit takes, one per group in the plan's
    // order: {key, rows: each row's commit object}.
    static QList<Json> commitGroups(const QList<DecisionGroupDto>& groups);

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingConnectionPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingConnectionPlanApi(DioClient* client);
    explicit OnboardingConnectionPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/connection-plan, the reply's `data`; the empty plan
    // without it (logging "[ConnectionPlanApi] unexpected GET shape: <body>"
    // when the body is no object). 409: ConnectionPlanNoGoalsException.
    QCoro::Task<ConnectionPlanResponse> getConnectionPlan() const;
    // POST /onboarding/connection-plan/ack; ackedAt empty without `data`.
    QCoro::Task<ConnectionPlanAckResult> ackConnectionPlan(ConnectionPlanAck ack) const;
    // POST /onboarding/assisted-connect {category}: true only when the
    // body's own `requested` is true.
    QCoro::Task<bool> requestAssisted(QString category) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingPlanSheetApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingPlanSheetApi(DioClient* client);
    explicit OnboardingPlanSheetApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/plan-sheets. Refusals below 500 are answers (they
    // read as no sheets), except a 401, which goes through the token
    // refresh first, and a 409: PlanSheetsNoGoalsException. A body that is
    // not an object logs "[PlanSheetApi] unexpected GET shape: <body>".
    QCoro::Task<PlanSheetsResponse> getPlanSheets() const;
    // POST /onboarding/plan-sheets/<sheet id>/approve {rows, questions},
    // the id one encoded segment. A reply without a `data` object fails as
    // a reply of the wrong shape. 409: PlanSheetAlreadyApprovedException;
    // 400: PlanSheetValidationException.
    QCoro::Task<PlanSheetApproveResult> approvePlanSheet(
        QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingReviewPlanApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingReviewPlanApi(DioClient* client);
    explicit OnboardingReviewPlanApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/review-plan: `data`, else the body; a body that is
    // not an object logs "[ReviewPlanApi] unexpected GET shape: <body>" and
    // reads as an empty plan.
    QCoro::Task<ReviewPlanResponse> getReviewPlan() const;
    // POST /onboarding/review-plan/update {goalId, cron}. 400:
    // ReviewPlanInvalidCronException; 404: ReviewPlanGoalNotFoundException.
    QCoro::Task<> updateReviewLine(QString goalId, QString cron) const;
    // POST /onboarding/activate. Nothing while the run goes on (a 202, or
    // `data.state` "working"); else the result from `data` or the body. A
    // reply that is not JSON fails as a reply of the wrong shape. 409:
    // ReviewPlanAlreadyActivatedException; 422: ReviewPlanBlockersException.
    QCoro::Task<std::optional<ActivateResult>> activate() const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingRowPatchApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingRowPatchApi(DioClient* client);
    explicit OnboardingRowPatchApi(std::shared_ptr<OnboardingTransport> transport);

    // POST /onboarding/patch-row, the reply's `data`. 400 and 404: a
    // general error with the server's message; 409:
    // RowPatchConflictException; 422: RowPatchUnprocessableException.
    QCoro::Task<RowPatchResult> patchRow(RowPatchRequest request) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingStrategizeApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingStrategizeApi(DioClient* client);
    explicit OnboardingStrategizeApi(std::shared_ptr<OnboardingTransport> transport);

    // GET /onboarding/strategize/state: the body's `goals`.
    QCoro::Task<QList<StrategizeGoalEntry>> getState() const;
    // POST /onboarding/strategize/<goal>/start-session, read from the body.
    QCoro::Task<StartSessionResult> startSession(QString goalId) const;
    QCoro::Task<> skipGoal(QString goalId) const;
    // The body when it is an object, else the empty object.
    QCoro::Task<Json> fallbackProposal(QString goalId) const;
    // POST /onboarding/strategize/commit: closes the beat.
    QCoro::Task<> commit() const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

class OnboardingBrandKitAckApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingBrandKitAckApi(DioClient* client);
    explicit OnboardingBrandKitAckApi(std::shared_ptr<OnboardingTransport> transport);

    // POST /onboarding/brand-kit/ack with `skipped` and `brandKitId` when
    // given; the reply's `data`, else "Unexpected response from brand-kit
    // ack.". 400: BrandKitAckValidationException.
    QCoro::Task<BrandKitAckResult> ack(
        std::optional<bool> skipped = std::nullopt, std::optional<QString> brandKitId = std::nullopt) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};
