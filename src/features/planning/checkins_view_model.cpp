#include "features/planning/checkins_view_model.h"

#include "base/async.h"
#include "data/core/format_utils.h"
#include "data/planning/planning_client.h"
#include "data/planning/routines_service.h"
#include "features/planning/planning_changes.h"
#include "features/planning/planning_texts.h"

#include <QPointer>

namespace {

// Starts the request behind a check-in's action (any other action removes).
QCoro::Task<> sendRoutineChange(RoutinesService service, QString id, PlanningAction action)
{
    if (action == PlanningAction::runNow)
        co_await service.trigger(id);
    else if (action == PlanningAction::pause)
        co_await service.pause(id);
    else if (action == PlanningAction::resume)
        co_await service.resume(id);
    else
        co_await service.remove(id);
}

} // namespace

CheckinsViewModel::CheckinsViewModel(PlanningServices services, QObject* parent)
    : WorkListSource(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _list = new ListController<Routine>(
        [client]() -> QCoro::Task<QList<Routine>> {
            const RoutinesService service(client);
            co_return co_await service.listRoutines();
        },
        [](const Routine& r, const QString& needle) { return r.name.toLower().contains(needle); }, this);
    _list->setErrorText(&planning_texts::loadFailure);
    const auto state = [](RoutineStatus status) { return QString::number(int(status)); };
    _list->setMenuTable([state](const Routine& r) { return state(r.status); },
        { { state(RoutineStatus::scheduled), planning_actions::labels(actionsFor(RoutineStatus::scheduled)) },
            { state(RoutineStatus::paused), planning_actions::labels(actionsFor(RoutineStatus::paused)) } },
        planning_actions::labels(actionsFor(RoutineStatus::unknown)));
}

QList<PlanningAction> CheckinsViewModel::actionsFor(RoutineStatus status)
{
    switch (status) {
    case RoutineStatus::scheduled:
        return { PlanningAction::pause, PlanningAction::runNow, PlanningAction::remove };
    case RoutineStatus::paused:
        return { PlanningAction::resume, PlanningAction::runNow, PlanningAction::remove };
    case RoutineStatus::completed:
    case RoutineStatus::cancelled:
    case RoutineStatus::unknown:
        break;
    }
    return { PlanningAction::runNow, PlanningAction::remove };
}

QList<WorkRow> CheckinsViewModel::rows() const
{
    QList<WorkRow> out;
    for (const Routine& routine : _list->shown()) {
        WorkRow row;
        row.id = routine.id;
        row.title = routine.name;
        row.status = statusLabel(routine.status);
        switch (statusTone(routine.status)) {
        case Tone::success:
            row.statusTone = PlanningTone::success;
            break;
        case Tone::warning:
            row.statusTone = PlanningTone::warning;
            break;
        case Tone::critical:
            row.statusTone = PlanningTone::critical;
            break;
        case Tone::neutral:
            break;
        }
        row.description = routine.description.value_or(QString()).trimmed();
        row.meta = scheduleLine(routine);
        if (showsFailureNote(routine))
            row.note = failureNote();
        row.menu = actionsFor(routine.status);
        out << row;
    }
    return out;
}

bool CheckinsViewModel::controlsShown() const
{
    return !_list->isLoading() && !_list->error() && !_list->items().isEmpty();
}

QString CheckinsViewModel::statusLabel(RoutineStatus status)
{
    switch (status) {
    case RoutineStatus::scheduled:
        return QStringLiteral("Active");
    case RoutineStatus::paused:
        return QStringLiteral("Paused");
    case RoutineStatus::completed:
        return QStringLiteral("Done");
    case RoutineStatus::cancelled:
        return QStringLiteral("Stopped");
    case RoutineStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

CheckinsViewModel::Tone CheckinsViewModel::statusTone(RoutineStatus status)
{
    switch (status) {
    case RoutineStatus::scheduled:
        return Tone::success;
    case RoutineStatus::paused:
        return Tone::warning;
    case RoutineStatus::cancelled:
        return Tone::critical;
    case RoutineStatus::completed:
    case RoutineStatus::unknown:
        break;
    }
    return Tone::neutral;
}

QString CheckinsViewModel::scheduleLine(const Routine& routine) const
{
    const QString last = routine.lastFiredAt
        ? QStringLiteral("Last run ") + formatRelativeTime(routine.lastFiredAt, _services.now())
        : QStringLiteral("Not run yet");
    return routine.cadenceLabel() + QStringLiteral(" · ") + last;
}

bool CheckinsViewModel::showsFailureNote(const Routine& routine)
{
    return !routine.lastErrorMessage.value_or(QString()).trimmed().isEmpty();
}

QString CheckinsViewModel::failureNote()
{
    return QStringLiteral("Last time it didn't finish. I'll try again on the next run.");
}

void CheckinsViewModel::openLibrary()
{
    _services.open(QStringLiteral("/routines/library"));
}

void CheckinsViewModel::act(const Routine& routine, PlanningAction action)
{
    runDetached(runAction(routine, action));
}

void CheckinsViewModel::actOn(const QString& id, PlanningAction action)
{
    if (const Routine* routine = work_list_source::find(_list->items(), id))
        act(*routine, action);
}

QCoro::Task<bool> CheckinsViewModel::runAction(Routine routine, PlanningAction action)
{
    QPointer<CheckinsViewModel> self(this);
    const RoutinesService service(_services.http());
    if (action == PlanningAction::remove) {
        FeaturePresenter::Confirm question;
        question.title = QStringLiteral("Remove ") + planning_texts::quoted(routine.name) + u'?';
        question.body
            = QStringLiteral("I'll stop running this check-in. You can ask me to set it up again any time.");
        question.confirmLabel = QStringLiteral("Remove");
        question.destructive = true;
        question.cancelLabel = QStringLiteral("Keep it");
        const std::optional<bool> answer = co_await _services.presenter.ask(question);
        if (!self || !answer.value_or(false))
            co_return false;
    }
    struct Words {
        const char* done;
        const char* verb;
        const char* failed;
    };
    const Words words = action == PlanningAction::runNow
        ? Words { "Running now", "I ran ", "I couldn't run that" }
        : action == PlanningAction::pause  ? Words { "Paused", "I paused ", "I couldn't pause that" }
        : action == PlanningAction::resume ? Words { "Resumed", "I resumed ", "I couldn't resume that" }
                                           : Words { "Removed", "I removed ", "I couldn't remove that" };
    QCoro::Task<> sending = sendRoutineChange(service, routine.id, action);
    ChangeToasts toasts { QString::fromUtf8(words.failed), QString::fromUtf8(words.done),
        QString::fromUtf8(words.verb) + planning_texts::quoted(routine.name) + u'.' };
    std::function<QCoro::Task<>()> reload = [this] { return _list->reloadNow(); };
    const ChangeOutcome outcome = co_await tellChange(
        this, std::move(sending), _services.presenter, std::move(toasts), std::move(reload));
    co_return outcome.sentAndTold();
}
