#include "features/planning/planning_changes.h"

#include "data/planning/sequences_service.h"

QCoro::Task<ChangeOutcome> tellChange(QPointer<QObject> owner, QCoro::Task<> sending,
    FeaturePresenter presenter, ChangeToasts toasts, std::function<QCoro::Task<>()> reload)
{
    ChangeOutcome outcome;
    try {
        co_await std::move(sending);
        outcome.sent = true;
    } catch (...) {
        outcome.sent = false;
    }
    if (!owner)
        co_return outcome;
    outcome.told = true;
    if (!outcome.sent) {
        presenter.error(toasts.failed, QStringLiteral("Please try again."));
        co_return outcome;
    }
    presenter.success(toasts.done, toasts.message);
    QCoro::Task<> reloading = reload();
    co_await std::move(reloading);
    co_return outcome;
}

QCoro::Task<> sendPlanChange(SequencesService service, QString id, PlanningAction action)
{
    if (action == PlanningAction::pause)
        co_await service.pause(id);
    else if (action == PlanningAction::resume)
        co_await service.resume(id);
    else
        co_await service.archive(id);
}

ChangeToasts planChangeToasts(PlanningAction action, const QString& quoted)
{
    if (action == PlanningAction::pause)
        return { QStringLiteral("I couldn't pause that"), QStringLiteral("Paused"),
            QStringLiteral("I paused ") + quoted + u'.' };
    if (action == PlanningAction::resume)
        return { QStringLiteral("I couldn't resume that"), QStringLiteral("Resumed"),
            QStringLiteral("I resumed ") + quoted + u'.' };
    return { QStringLiteral("I couldn't archive that"), QStringLiteral("Archived"),
        QStringLiteral("I archived ") + quoted + u'.' };
}

FeaturePresenter::Confirm archivePlanQuestion(const QString& quoted)
{
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Archive ") + quoted + u'?';
    question.body
        = QStringLiteral("I'll stop nudging everyone on this plan. You can bring it back any time.");
    question.confirmLabel = QStringLiteral("Archive");
    question.destructive = true;
    question.cancelLabel = QStringLiteral("Keep it");
    return question;
}
