#include "features/planning/plan_detail_view_model.h"

#include "base/async.h"
#include "data/planning/planning_client.h"
#include "data/planning/sequences_service.h"
#include "features/planning/planning_changes.h"
#include "net/error_translator.h"

#include <QPointer>

namespace {

// The plan and the people on it, both asked at once; the plan's failure
// comes first.
QCoro::Task<PlanDetailViewModel::Loaded> planAndPeople(SequencesService service, QString id)
{
    auto planTask = service.getSequence(id);
    auto peopleTask = service.listEnrollments(id);
    PlanDetailViewModel::Loaded loaded;
    std::exception_ptr failure;
    try {
        loaded.plan = co_await std::move(planTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        loaded.enrollments = co_await std::move(peopleTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return loaded;
}

// Starts the request that sets one person's state on the plan.
QCoro::Task<> sendEnrollmentChange(
    SequencesService service, QString id, QString enrollment, EnrollmentStatus status)
{
    co_await service.patchEnrollment(id, enrollment, status);
}

} // namespace

PlanDetailViewModel::PlanDetailViewModel(PlanningServices services, QString id, QObject* parent)
    : ViewModel(parent)
    , _services(std::move(services))
    , _id(std::move(id))
{ }

const std::optional<Sequence>& PlanDetailViewModel::plan() const
{
    return _load.valueOrEmpty().plan;
}

const QList<SequenceEnrollment>& PlanDetailViewModel::enrollments() const
{
    return _load.valueOrEmpty().enrollments;
}

std::optional<QString> PlanDetailViewModel::error() const
{
    return _load.failure();
}

QString PlanDetailViewModel::title() const
{
    return plan() ? plan()->name : QStringLiteral("Follow-up plan");
}

QList<PlanDetailViewModel::Figure> PlanDetailViewModel::figures() const
{
    QList<Figure> out;
    if (!plan())
        return out;
    const qint64 steps = plan()->effectiveStepCount();
    out.append({ steps, steps == 1 ? QStringLiteral("step") : QStringLiteral("steps"), false });
    const qint64 people = enrollments().size();
    out.append({ people, people == 1 ? QStringLiteral("person") : QStringLiteral("people"), false });
    qint64 waiting = 0;
    qint64 stalled = 0;
    for (const SequenceEnrollment& e : enrollments()) {
        if (e.isStalled())
            ++stalled;
        else if (e.isOperatorWait())
            ++waiting;
    }
    if (waiting > 0)
        out.append({ waiting, QStringLiteral("waiting on you"), true });
    if (stalled > 0)
        out.append({ stalled, QStringLiteral("stalled"), true });
    return out;
}

std::optional<int> PlanDetailViewModel::focusedIndex() const
{
    if (!_focused)
        return std::nullopt;
    for (int i = 0; i < enrollments().size(); ++i) {
        if (enrollments().at(i).id == *_focused)
            return i;
    }
    return std::nullopt;
}

QList<PlanDetailViewModel::Chip> PlanDetailViewModel::strip() const
{
    QList<Chip> chips;
    const std::optional<int> focused = focusedIndex();
    chips.append({ QStringLiteral("Everyone"), std::nullopt, !focused, std::nullopt });
    const int shown = std::min<int>(7, int(enrollments().size()));
    for (int i = 0; i < shown; ++i) {
        const SequenceEnrollment& e = enrollments().at(i);
        chips.append({ e.displayContact(), i, focused == i, enrollmentTone(e) });
    }
    if (enrollments().size() > 7)
        chips.append({ QStringLiteral("+") + QString::number(enrollments().size() - 7), -1,
            focused && *focused >= 7, std::nullopt });
    return chips;
}

void PlanDetailViewModel::focusOn(const std::optional<QString>& enrollmentId)
{
    _focused = enrollmentId;
    _toggled.clear();
    Q_EMIT changed();
}

void PlanDetailViewModel::toggle(qint64 order)
{
    if (!_toggled.remove(order))
        _toggled.insert(order);
    Q_EMIT changed();
}

QList<plan_timeline::Cell> PlanDetailViewModel::cells() const
{
    if (!plan())
        return {};
    return plan_timeline::cells(*plan(), enrollments(), focusedIndex(), _toggled, _services.now());
}

QString PlanDetailViewModel::statusWords(const SequenceEnrollment& e)
{
    if (e.isReplyWait())
        return QStringLiteral("Waiting on their reply");
    switch (e.status) {
    case EnrollmentStatus::active:
        return QStringLiteral("In progress");
    case EnrollmentStatus::waiting:
        return QStringLiteral("Waiting on you");
    case EnrollmentStatus::paused:
        return QStringLiteral("Paused");
    case EnrollmentStatus::replied:
        return QStringLiteral("Replied");
    case EnrollmentStatus::completed:
        return QStringLiteral("Done");
    case EnrollmentStatus::stopped:
        return QStringLiteral("Stopped");
    case EnrollmentStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

plan_timeline::Tone PlanDetailViewModel::enrollmentTone(const SequenceEnrollment& e)
{
    using plan_timeline::Tone;
    if (e.isStalled())
        return Tone::warning;
    if (e.status == EnrollmentStatus::paused && e.hasSendError())
        return Tone::critical;
    switch (e.status) {
    case EnrollmentStatus::active:
        return Tone::success;
    case EnrollmentStatus::waiting:
    case EnrollmentStatus::paused:
        return Tone::warning;
    case EnrollmentStatus::replied:
        return Tone::info;
    case EnrollmentStatus::stopped:
        return Tone::critical;
    default:
        break;
    }
    return Tone::neutral;
}

QString PlanDetailViewModel::manageLine(const SequenceEnrollment& e) const
{
    QStringList parts;
    const qint64 total = plan() ? plan()->effectiveStepCount() : 0;
    if (total > 0)
        parts << QStringLiteral("Step ") + QString::number(std::clamp<qint64>(e.currentStep + 1, 1, total))
                + QStringLiteral(" of ") + QString::number(total);
    const QString stage = e.stage.value_or(QString()).trimmed();
    if (!stage.isEmpty())
        parts << stage;
    return parts.join(QStringLiteral(" · "));
}

QList<PlanningAction> PlanDetailViewModel::enrollmentActions(const SequenceEnrollment& e)
{
    switch (e.status) {
    case EnrollmentStatus::active:
        return { PlanningAction::pause, PlanningAction::stop };
    case EnrollmentStatus::waiting:
        return { PlanningAction::startOver, PlanningAction::stop };
    case EnrollmentStatus::paused:
        return { PlanningAction::resume, PlanningAction::stop };
    case EnrollmentStatus::replied:
    case EnrollmentStatus::unknown:
        return { PlanningAction::stop };
    case EnrollmentStatus::completed:
    case EnrollmentStatus::stopped:
        break;
    }
    return {};
}

QStringList PlanDetailViewModel::enrollmentMenu(const SequenceEnrollment& e)
{
    return planning_actions::labels(enrollmentActions(e));
}

QList<PlanningAction> PlanDetailViewModel::planActions() const
{
    if (!plan())
        return {};
    QList<PlanningAction> items;
    if (plan()->status == SequenceStatus::active)
        items << PlanningAction::pause;
    if (plan()->status == SequenceStatus::paused)
        items << PlanningAction::resume;
    if (plan()->status != SequenceStatus::archived)
        items << PlanningAction::archive;
    return items;
}

QStringList PlanDetailViewModel::planMenu() const
{
    return planning_actions::labels(planActions());
}

void PlanDetailViewModel::load()
{
    runDetached(loadNow());
}

QCoro::Task<> PlanDetailViewModel::loadNow()
{
    const SequencesService service(_services.http());
    QCoro::Task<Loaded> task = planAndPeople(service, _id);
    const Loadable<Loaded>::Describe describe
        = [](std::exception_ptr error) { return friendlyErrorMessage(error); };
    // A focused person no longer on the plan is let go.
    const Loadable<Loaded>::Changed changed = changedCallback([this] {
        if (_load.isLoaded() && _focused && !focusedIndex())
            _focused.reset();
    });
    co_await _load.run(this, std::move(task), describe, changed);
}

void PlanDetailViewModel::actOnEnrollment(const SequenceEnrollment& e, PlanningAction action)
{
    switch (action) {
    case PlanningAction::pause:
        runDetached(setEnrollment(e, EnrollmentStatus::paused, QStringLiteral("paused")));
        return;
    case PlanningAction::resume:
    case PlanningAction::startOver:
        runDetached(setEnrollment(e, EnrollmentStatus::active, QStringLiteral("resumed")));
        return;
    case PlanningAction::tryAgain:
        runDetached(setEnrollment(e, EnrollmentStatus::active, QStringLiteral("queued to try again")));
        return;
    case PlanningAction::stop:
        runDetached(setEnrollment(e, EnrollmentStatus::stopped, QStringLiteral("stopped")));
        return;
    default:
        return; // nothing else applies to a person on the plan
    }
}

QCoro::Task<bool> PlanDetailViewModel::setEnrollment(
    SequenceEnrollment e, EnrollmentStatus status, QString word)
{
    const SequencesService service(_services.http());
    const QString id = _id;
    const QString enrollment = e.id;
    QCoro::Task<> sending = sendEnrollmentChange(service, id, enrollment, status);
    ChangeToasts toasts { QStringLiteral("I couldn't update that"), word,
        e.displayContact() + u' ' + word + u'.' };
    std::function<QCoro::Task<>()> reload = [this] { return loadNow(); };
    const ChangeOutcome outcome = co_await tellChange(
        this, std::move(sending), _services.presenter, std::move(toasts), std::move(reload));
    co_return outcome.sent;
}

void PlanDetailViewModel::actOnPlan(PlanningAction action)
{
    runDetached(runPlanAction(action));
}

QCoro::Task<bool> PlanDetailViewModel::runPlanAction(PlanningAction action)
{
    if (!plan())
        co_return false;
    QPointer<PlanDetailViewModel> self(this);
    const QString name = plan()->name;
    const QString quoted = u'"' + name + u'"';
    if (action == PlanningAction::archive) {
        const FeaturePresenter::Confirm question = archivePlanQuestion(quoted);
        const std::optional<bool> answer = co_await _services.presenter.ask(question);
        if (!self || !answer.value_or(false))
            co_return false;
    }
    const SequencesService service(_services.http());
    const QString id = plan()->id;
    QCoro::Task<> sending = sendPlanChange(service, id, action);
    ChangeToasts toasts = planChangeToasts(action, quoted);
    std::function<QCoro::Task<>()> reload = [this] { return loadNow(); };
    const ChangeOutcome outcome = co_await tellChange(
        this, std::move(sending), _services.presenter, std::move(toasts), std::move(reload));
    co_return outcome.sent;
}

void PlanDetailViewModel::openLocation(const QString& location)
{
    _services.open(location);
}
