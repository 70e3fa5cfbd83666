#pragma once

#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

struct ReviewPlanState : PlanLoad {
    bool activating = false;
    bool activated = false;
    std::optional<QString> activateError;
    std::optional<QString> savingGoalId;
    QList<ActivateFailure> failedSources;
    // The plan switched on with sources that failed: the done view waits for
    // Continue, which stays once a retry brought every source back.
    bool waitsForContinue = false;
    bool retrying = false;
    int failedBeforeRetry = 0;
    std::optional<ReviewPlanResponse> plan;
};

// The review-plan beat without widgets: what the assistant will do for each
// goal and when, the schedule of each goal changed in place, and "Start
// working", which activates the plan (watching a long activation every 3 s,
// one read at a time, for at most 15 minutes) and ends onboarding. Sources
// that could not be set up are listed and can be retried.
class ReviewPlanViewModel : public StateViewModel<ReviewPlanState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval { 3000 };
    static constexpr std::chrono::milliseconds activationLimit { 15 * 60 * 1000 };

    struct Preset {
        QString cron;
        QString label;
    };
    // "Every morning", "Monday mornings", "First of the month".
    static const QList<Preset>& schedulePresets();
    // The failure kinds that are watched sources; others are dropped.
    static bool isSourceKind(const QString& kind);

    // `goToWalker` leaves for the walker at once (the page checks the path);
    // `returnToWalker` leaves 600 ms later.
    ReviewPlanViewModel(OnboardingPlanServices services, std::function<void()> goToWalker,
        std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    void activate();
    void retryFailedSources();
    void continueToWalker();
    // A schedule preset chosen for one goal's row.
    void chooseSchedule(const QString& goalId, const QString& currentCron, const QString& cron);

    QList<ReviewPlanRow> inwardRows() const;
    QList<ReviewPlanRow> outwardRows() const;
    // The moments card's lines, in order; empty: no card.
    QStringList momentLines() const;
    // The failures note's text; empty without failed sources.
    QString failuresNote() const;
    bool canStart() const;
    // Whether an observation's limit is being measured.
    bool measuringActivation() const { return _activationStartedAt.has_value(); }

private:
    QCoro::Task<> load();
    QCoro::Task<> doActivate();
    QCoro::Task<> doRetry();
    QCoro::Task<> pollOnce();
    QCoro::Task<> doSchedule(QString goalId, QString cron);
    void observe();
    void endObservation();
    void settle(const QList<ActivateFailure>& failed);
    void reportRetryOutcome(const QList<ActivateFailure>& stillFailing);

    OnboardingPlanServices _services;
    std::function<void()> _goToWalker;
    std::function<void()> _returnToWalker;
    OnboardingReviewPlanApi _api;
    PlanPoller _poll;
    std::optional<std::chrono::milliseconds> _activationStartedAt;
};
