#include "features/planning/follow_up_plans_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/planning_client.h"
#include "data/planning/sequences_service.h"
#include "features/planning/planning_changes.h"
#include "features/planning/planning_texts.h"

#include <QPointer>

FollowUpPlansViewModel::FollowUpPlansViewModel(PlanningServices services, QObject* parent)
    : WorkListSource(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _list = new ListController<Sequence>(
        [client]() -> QCoro::Task<QList<Sequence>> {
            const SequencesService service(client);
            co_return co_await service.listSequences();
        },
        [](const Sequence& s, const QString& needle) { return s.name.toLower().contains(needle); }, this);
    _list->setErrorText(&planning_texts::loadFailure);
    QHash<QString, QStringList> menus;
    for (SequenceStatus status : { SequenceStatus::active, SequenceStatus::paused, SequenceStatus::archived })
        menus.insert(sequence_enums::wire(status), planning_actions::labels(actionsFor(status)));
    _list->setMenuTable([](const Sequence& s) { return sequence_enums::wire(s.status); }, menus,
        planning_actions::labels(actionsFor(SequenceStatus::unknown)));
    // A plan added from the library above this page, or written elsewhere.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::followUpPlan }, [this](const ChangeBatch&) { _list->reload(); });
}

QList<PlanningAction> FollowUpPlansViewModel::actionsFor(SequenceStatus status)
{
    switch (status) {
    case SequenceStatus::active:
        return { PlanningAction::pause, PlanningAction::archive };
    case SequenceStatus::paused:
        return { PlanningAction::resume, PlanningAction::archive };
    case SequenceStatus::archived:
        return {};
    case SequenceStatus::unknown:
        break;
    }
    return { PlanningAction::archive };
}

namespace {

PlanningTone planningTone(FollowUpPlansViewModel::Tone tone)
{
    switch (tone) {
    case FollowUpPlansViewModel::Tone::info:
        return PlanningTone::info;
    case FollowUpPlansViewModel::Tone::success:
        return PlanningTone::success;
    case FollowUpPlansViewModel::Tone::warning:
        return PlanningTone::warning;
    case FollowUpPlansViewModel::Tone::critical:
        return PlanningTone::critical;
    case FollowUpPlansViewModel::Tone::neutral:
        break;
    }
    return PlanningTone::neutral;
}

} // namespace

QList<WorkRow> FollowUpPlansViewModel::rows() const
{
    QList<WorkRow> out;
    for (const Sequence& plan : _list->shown()) {
        WorkRow row;
        row.id = plan.id;
        row.title = plan.name;
        row.status = sequence_enums::label(plan.status);
        row.statusTone = planningTone(statusTone(plan.status));
        row.description = plan.description.value_or(QString()).trimmed();
        row.meta = summaryLine(plan);
        for (const LaneChip& chip : laneChips(plan))
            row.chips << WorkRow::Chip { chip.text, planningTone(chip.tone) };
        row.menu = actionsFor(plan.status);
        row.opens = true;
        out << row;
    }
    return out;
}

bool FollowUpPlansViewModel::controlsShown() const
{
    return !_list->isLoading() && !_list->error() && !_list->items().isEmpty();
}

FollowUpPlansViewModel::Tone FollowUpPlansViewModel::statusTone(SequenceStatus status)
{
    switch (status) {
    case SequenceStatus::active:
        return Tone::success;
    case SequenceStatus::paused:
        return Tone::warning;
    case SequenceStatus::archived:
    case SequenceStatus::unknown:
        break;
    }
    return Tone::neutral;
}

QString FollowUpPlansViewModel::touchesText(const Sequence& plan)
{
    const qint64 count = plan.effectiveStepCount();
    return QString::number(count) + (count == 1 ? QStringLiteral(" touch") : QStringLiteral(" touches"));
}

QList<FollowUpPlansViewModel::LaneChip> FollowUpPlansViewModel::laneChips(const Sequence& plan)
{
    QList<LaneChip> chips;
    if (!plan.laneCounts)
        return chips;
    const SequenceLaneCounts& c = *plan.laneCounts;
    const std::pair<qint64, LaneChip> lanes[] = { { c.running, { "running", Tone::info } },
        { c.waitingOnYou, { "waiting on you", Tone::warning } }, { c.stalled, { "stalled", Tone::critical } },
        { c.replied, { "replied", Tone::success } }, { c.paused, { "paused", Tone::neutral } },
        { c.completed, { "done", Tone::neutral } }, { c.stopped, { "stopped", Tone::neutral } } };
    for (const auto& [count, chip] : lanes) {
        if (count > 0)
            chips.append({ QString::number(count) + u' ' + chip.text, chip.tone });
    }
    return chips;
}

QString FollowUpPlansViewModel::summaryLine(const Sequence& plan)
{
    QString line = touchesText(plan);
    if (laneChips(plan).isEmpty() && plan.enrollmentCount) {
        const qint64 people = *plan.enrollmentCount;
        line += QStringLiteral(" · ") + QString::number(people)
            + (people == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
    }
    return line;
}

void FollowUpPlansViewModel::openLibrary()
{
    _services.open(QStringLiteral("/sequences/library"));
}

void FollowUpPlansViewModel::openPlan(const Sequence& plan)
{
    _services.open(QStringLiteral("/sequences/") + url_utils::pathSegment(plan.id));
}

void FollowUpPlansViewModel::openRow(const QString& id)
{
    if (const Sequence* plan = work_list_source::find(_list->items(), id))
        openPlan(*plan);
}

void FollowUpPlansViewModel::act(const Sequence& plan, PlanningAction action)
{
    runDetached(runAction(plan, action));
}

void FollowUpPlansViewModel::actOn(const QString& id, PlanningAction action)
{
    if (const Sequence* plan = work_list_source::find(_list->items(), id))
        act(*plan, action);
}

QCoro::Task<bool> FollowUpPlansViewModel::runAction(Sequence plan, PlanningAction action)
{
    QPointer<FollowUpPlansViewModel> self(this);
    if (action == PlanningAction::archive) {
        const FeaturePresenter::Confirm question = archivePlanQuestion(planning_texts::quoted(plan.name));
        const std::optional<bool> answer = co_await _services.presenter.ask(question);
        if (!self || !answer.value_or(false))
            co_return false;
    }
    const SequencesService service(_services.http());
    QCoro::Task<> sending = sendPlanChange(service, plan.id, action);
    ChangeToasts toasts = planChangeToasts(action, planning_texts::quoted(plan.name));
    std::function<QCoro::Task<>()> reload = [this] { return _list->reloadNow(); };
    const QString id = plan.id;
    const ChangeOutcome outcome = co_await tellChange(
        this, std::move(sending), _services.presenter, std::move(toasts), std::move(reload));
    // The library and the menu's counts; this page read its list already.
    if (outcome.sent)
        ChangeFeed::current().publish(ChangeKind::followUpPlan, id, ChangeWhat::updated, self);
    co_return outcome.sentAndTold();
}
