#include "features/onboarding_plan/review_plan_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_read.h"
#include "ui/onboarding/plan_wording.h"

#include <QPointer>

namespace {

QList<ActivateFailure> sourceFailures(const QList<ActivateFailure>& failed)
{
    QList<ActivateFailure> kept;
    for (const ActivateFailure& failure : failed) {
        if (ReviewPlanViewModel::isSourceKind(failure.kind))
            kept << failure;
    }
    return kept;
}

QString goals(qint64 count)
{
    return plan_wording::counted(count, QStringLiteral("goal"));
}

} // namespace

const QList<ReviewPlanViewModel::Preset>& ReviewPlanViewModel::schedulePresets()
{
    static const QList<Preset> presets {
        { QStringLiteral("0 8 * * *"), QStringLiteral("Every morning") },
        { QStringLiteral("0 8 * * 1"), QStringLiteral("Monday mornings") },
        { QStringLiteral("0 9 1 * *"), QStringLiteral("First of the month") },
    };
    return presets;
}

bool ReviewPlanViewModel::isSourceKind(const QString& kind)
{
    static const QStringList kinds { QStringLiteral("twitter"), QStringLiteral("instagram"),
        QStringLiteral("facebook"), QStringLiteral("linkedin"), QStringLiteral("reddit"),
        QStringLiteral("news"), QStringLiteral("youtube"), QStringLiteral("keyword"),
        QStringLiteral("trends") };
    return kinds.contains(kind);
}

ReviewPlanViewModel::ReviewPlanViewModel(OnboardingPlanServices services, std::function<void()> goToWalker,
    std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _goToWalker(std::move(goToWalker))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.reviewApi())
    , _poll(PlanPoller::Kind::serialised, pollInterval, _services.clock(), this,
          [this] { runDetached(pollOnce()); })
{ }

void ReviewPlanViewModel::bootstrap()
{
    runDetached(load());
}

QCoro::Task<> ReviewPlanViewModel::load()
{
    QPointer<ReviewPlanViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    const OnboardingReviewPlanApi api = _api;
    QCoro::Task<ReviewPlanResponse> call = api.getReviewPlan();
    PlanRead<ReviewPlanResponse> read = co_await readPlan<NoPlanRefusal>(std::move(call));
    std::optional<ReviewPlanResponse>& plan = read.reply;
    const std::optional<QString>& failure = read.failure;
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failure) {
        _state.load.fail(*failure);
        Q_EMIT changed();
        co_return;
    }
    const bool resume = !plan->activated && plan->activating;
    if (plan->activated)
        _state.activated = true;
    _state.plan = std::move(plan);
    _state.load.set({});
    Q_EMIT changed();
    if (resume && !_poll.isRunning())
        observe();
}

bool ReviewPlanViewModel::canStart() const
{
    return !_state.activating && !_state.activated && _state.plan && _state.plan->blockers.isEmpty();
}

void ReviewPlanViewModel::activate()
{
    // One activation at a time.
    if (_state.activating || _state.activated)
        return;
    _state.activating = true;
    _state.activateError.reset();
    Q_EMIT changed();
    runDetached(doActivate());
}

QCoro::Task<> ReviewPlanViewModel::doActivate()
{
    QPointer<ReviewPlanViewModel> self(this);
    const OnboardingReviewPlanApi api = _api;
    std::optional<ActivateResult> result;
    bool working = false;
    bool already = false;
    std::optional<QStringList> blockers;
    try {
        result = co_await api.activate();
        working = !result;
    } catch (const ReviewPlanAlreadyActivatedException&) {
        already = true;
    } catch (const ReviewPlanBlockersException& e) {
        blockers = e.blockers();
    } catch (...) { }
    if (!self)
        co_return;
    if (working) {
        _activationStartedAt = _services.clockNow();
        observe();
        co_return;
    }
    if (result) {
        settle(result->failed);
        co_return;
    }
    if (already) {
        _state.activating = false;
        _state.activated = true;
        Q_EMIT changed();
        if (_returnToWalker)
            _returnToWalker();
        co_return;
    }
    _state.activating = false;
    if (blockers) {
        Q_EMIT changed();
        co_await load();
        if (!self)
            co_return;
        _state.activateError = blockers->isEmpty()
            ? QStringLiteral("Something is not ready yet. Check the items above.")
            : QStringLiteral("There are still a few things to finish first.");
        Q_EMIT changed();
        co_return;
    }
    _state.activateError = plan_beat::commitFailure;
    Q_EMIT changed();
}

void ReviewPlanViewModel::observe()
{
    _poll.stop();
    if (!_activationStartedAt)
        _activationStartedAt = _services.clockNow();
    _state.activating = true;
    _state.activateError.reset();
    Q_EMIT changed();
    _poll.start();
}

void ReviewPlanViewModel::endObservation()
{
    // A later observation measures its own limit.
    _poll.stop();
    _activationStartedAt.reset();
}

QCoro::Task<> ReviewPlanViewModel::pollOnce()
{
    QPointer<ReviewPlanViewModel> self(this);
    if (_activationStartedAt && _services.clockNow() - *_activationStartedAt > activationLimit) {
        endObservation();
        _state.activating = false;
        _state.activateError = QStringLiteral("This is taking longer than it should. Your plan is saved — "
                                              "tap Start working to pick it up again.");
        Q_EMIT changed();
        co_return;
    }
    const OnboardingReviewPlanApi api = _api;
    std::optional<ReviewPlanResponse> plan;
    try {
        plan = co_await api.getReviewPlan();
    } catch (...) { }
    if (!self)
        co_return;
    if (!plan) {
        _poll.answered(); // a failed read: the next one in 3 s
        co_return;
    }
    const bool activated = plan->activated;
    const bool activating = plan->activating;
    const bool serverError = plan->activationError.has_value();
    const QList<ActivateFailure> failed = plan->failed;
    _state.plan = std::move(plan);
    Q_EMIT changed();
    if (activated) {
        endObservation();
        settle(failed);
        co_return;
    }
    if (!activating) {
        endObservation();
        _state.activating = false;
        if (serverError)
            _state.activateError
                = QStringLiteral("Something went wrong while switching things on. Your plan is saved "
                                 "— tap Start working to try again.");
        Q_EMIT changed();
        co_return;
    }
    _poll.answered();
}

void ReviewPlanViewModel::settle(const QList<ActivateFailure>& failed)
{
    const QList<ActivateFailure> kept = sourceFailures(failed);
    if (_state.retrying) {
        _state.activating = false;
        Q_EMIT changed();
        reportRetryOutcome(kept);
        return;
    }
    _state.activating = false;
    _state.activated = true;
    _state.failedSources = kept;
    _state.waitsForContinue = !kept.isEmpty();
    Q_EMIT changed();
    for (const ActivateFailure& failure : kept)
        _services.logError(QStringLiteral("Setup: could not set up ") + failure.kind + QStringLiteral(" \"")
            + failure.id + QStringLiteral("\" — ") + failure.reason);
    if (kept.isEmpty() && _returnToWalker)
        _returnToWalker();
}

void ReviewPlanViewModel::retryFailedSources()
{
    if (_state.retrying)
        return;
    _state.retrying = true;
    _state.failedBeforeRetry = int(_state.failedSources.size());
    Q_EMIT changed();
    runDetached(doRetry());
}

QCoro::Task<> ReviewPlanViewModel::doRetry()
{
    QPointer<ReviewPlanViewModel> self(this);
    const OnboardingReviewPlanApi api = _api;
    std::optional<ActivateResult> result;
    bool working = false;
    bool already = false;
    bool failed = false;
    try {
        result = co_await api.activate();
        working = !result;
    } catch (const ReviewPlanAlreadyActivatedException&) {
        already = true;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (working) {
        _activationStartedAt = _services.clockNow();
        observe();
    } else if (result) {
        reportRetryOutcome(sourceFailures(result->failed));
    } else if (already) {
        reportRetryOutcome({});
    } else if (failed) {
        _state.retrying = false;
        Q_EMIT changed();
        _services.presenter.error(QStringLiteral("That didn't go through. Please try again."));
    }
}

void ReviewPlanViewModel::reportRetryOutcome(const QList<ActivateFailure>& stillFailing)
{
    const int regained = _state.failedBeforeRetry - int(stillFailing.size());
    _state.failedSources = stillFailing;
    _state.retrying = false;
    _state.failedBeforeRetry = 0;
    Q_EMIT changed();
    if (stillFailing.isEmpty())
        _services.presenter.success(QStringLiteral("All set. Everything is being watched now."));
    else if (regained <= 0)
        _services.presenter.error(
            QStringLiteral("Still could not reach them. You can add them from Settings."));
    else
        _services.presenter.success(QStringLiteral("Got ") + QString::number(regained)
            + QStringLiteral(" of them. The rest still would not connect."));
}

void ReviewPlanViewModel::continueToWalker()
{
    if (_goToWalker)
        _goToWalker();
}

void ReviewPlanViewModel::chooseSchedule(
    const QString& goalId, const QString& currentCron, const QString& cron)
{
    if (cron == currentCron || _state.savingGoalId)
        return;
    _state.savingGoalId = goalId;
    Q_EMIT changed();
    runDetached(doSchedule(goalId, cron));
}

QCoro::Task<> ReviewPlanViewModel::doSchedule(QString goalId, QString cron)
{
    QPointer<ReviewPlanViewModel> self(this);
    const OnboardingReviewPlanApi api = _api;
    bool saved = false;
    bool reload = false;
    std::optional<QString> message;
    bool invalidCron = false;
    try {
        co_await api.updateReviewLine(goalId, cron);
        saved = true;
    } catch (const ReviewPlanInvalidCronException& e) {
        message = e.message();
        invalidCron = true;
    } catch (const ReviewPlanGoalNotFoundException&) {
        message = QStringLiteral("Could not find that goal. Try refreshing.");
    } catch (...) {
        message = QStringLiteral("Could not update the schedule. Please try again.");
        reload = true;
    }
    if (!self)
        co_return;
    if (saved && _state.plan) {
        for (ReviewPlanRow& row : _state.plan->rows) {
            if (row.goalId == goalId)
                row.cron = cron;
        }
        // The row's sentence and the moments summary are the server's words
        // for the old schedule: a quiet read brings the ones for the new one.
        // The saved schedule stays on the goal's rows whatever the read says,
        // and a failed read keeps the patched plan.
        std::optional<ReviewPlanResponse> fresh;
        try {
            fresh = co_await api.getReviewPlan();
        } catch (...) { }
        if (!self)
            co_return;
        if (fresh && _state.plan && !_state.activating) {
            for (ReviewPlanRow& row : fresh->rows) {
                if (row.goalId == goalId)
                    row.cron = cron;
            }
            _state.plan = std::move(fresh);
        }
    }
    if (message) {
        // The server's own cron message shows for the usual time; the
        // unknown goal and the failed save for 4 seconds.
        ToastOptions options;
        options.variant = ToastVariant::error;
        if (!invalidCron)
            options.duration = std::chrono::seconds(4);
        _services.presenter.show(*message, options);
    }
    if (reload) {
        co_await load();
        if (!self)
            co_return;
    }
    _state.savingGoalId.reset();
    Q_EMIT changed();
}

QList<ReviewPlanRow> ReviewPlanViewModel::inwardRows() const
{
    QList<ReviewPlanRow> rows;
    if (_state.plan) {
        for (const ReviewPlanRow& row : _state.plan->rows) {
            if (row.direction != QLatin1String("outward"))
                rows << row;
        }
    }
    return rows;
}

QList<ReviewPlanRow> ReviewPlanViewModel::outwardRows() const
{
    QList<ReviewPlanRow> rows;
    if (_state.plan) {
        for (const ReviewPlanRow& row : _state.plan->rows) {
            if (row.direction == QLatin1String("outward"))
                rows << row;
        }
    }
    return rows;
}

QStringList ReviewPlanViewModel::momentLines() const
{
    QStringList lines;
    if (!_state.plan)
        return lines;
    const ReviewMoments& m = _state.plan->moments;
    if (m.morningNote)
        lines << QStringLiteral("A short morning note every day");
    if (!m.contentDraftDays.isEmpty())
        lines << QStringLiteral("Post drafts on ") + plan_wording::joinAnd(m.contentDraftDays)
                + QStringLiteral(", waiting for your OK");
    if (m.weeklyReview.enabled && m.weeklyReview.goalCount > 0)
        lines << QStringLiteral("One ") + m.weeklyReview.day + QStringLiteral(" review covering ")
                + goals(m.weeklyReview.goalCount);
    if (m.monthly.enabled && m.monthly.goalCount > 0)
        lines << QStringLiteral("A monthly look at ") + goals(m.monthly.goalCount);
    if (m.instantAlerts)
        lines << QStringLiteral("Instant alerts only for what cannot wait");
    return lines;
}

QString ReviewPlanViewModel::failuresNote() const
{
    const QList<ActivateFailure>& failed = _state.failedSources;
    if (failed.isEmpty())
        return {};
    QStringList names;
    for (int i = 0; i < qMin(4, int(failed.size())); ++i)
        names << failed.at(i).displayName();
    QString shown = names.join(QStringLiteral(", "));
    if (failed.size() > 4)
        shown += QStringLiteral(" and ") + QString::number(failed.size() - 4) + QStringLiteral(" more");
    const bool one = failed.size() == 1;
    return QStringLiteral("I could not reach ") + shown + QStringLiteral(", so ")
        + QString::number(failed.size())
        + (one ? QStringLiteral(" source is") : QStringLiteral(" sources are"))
        + QStringLiteral(" not being watched yet. You can try again now, or add them anytime from Settings.");
}
