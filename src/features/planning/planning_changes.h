#pragma once

#include "features/planning/planning_actions.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class SequencesService;

// The toasts that tell how a change to a planning item went: `failed` is the
// error's title (its message asks to try again); `done` and `message` are the
// success's title and message.
struct ChangeToasts {
    QString failed;
    QString done;
    QString message;
};

// How a change went.
struct ChangeOutcome {
    bool sent = false; // the server took it
    bool told = false; // its owner was still there to show the toast

    // The server took it and its owner told so.
    bool sentAndTold() const { return sent && told; }
};

// Awaits `sending`, a change already under way; then, while `owner` lives,
// shows the toast for how it went and, after a success, awaits `reload`.
QCoro::Task<ChangeOutcome> tellChange(QPointer<QObject> owner, QCoro::Task<> sending,
    FeaturePresenter presenter, ChangeToasts toasts, std::function<QCoro::Task<>()> reload);

// Starts the request behind a follow-up plan's pause, resume or archive
// (any other action archives).
QCoro::Task<> sendPlanChange(SequencesService service, QString id, PlanningAction action);

// What a follow-up plan's pause, resume or archive (any other action) tells;
// `quoted` names the plan as the toast shows it.
ChangeToasts planChangeToasts(PlanningAction action, const QString& quoted);

// The question before a follow-up plan is archived; `quoted` names the plan.
FeaturePresenter::Confirm archivePlanQuestion(const QString& quoted);
