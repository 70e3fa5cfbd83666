#include "features/onboarding_plan/decisions_plan_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_read.h"

#include <QPointer>

namespace {

const LockedInWords decisionWords {
    QStringLiteral("Already locked in from an earlier pass."),
    QStringLiteral(". I'll follow these rules from here."),
    QStringLiteral("Locked in. I'll follow these rules from here."),
};

QStringList textEntries(const Json& list)
{
    QStringList texts;
    for (const Json& entry : list) {
        if (entry.is_string())
            texts << QString::fromStdString(entry.get<std::string>());
    }
    return texts;
}

} // namespace

DecisionsPlanViewModel::DecisionsPlanViewModel(
    OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.decisionsApi())
    , _poll(PlanPoller::Kind::periodic, pollInterval, _services.clock(), this,
          [this] { runDetached(fetchPlan(_read, true)); })
{ }

void DecisionsPlanViewModel::bootstrap()
{
    _poll.stop();
    _read = _state.load.begin();
    _state.generating = false;
    Q_EMIT changed();
    runDetached(fetchPlan(_read, false));
}

QCoro::Task<> DecisionsPlanViewModel::fetchPlan(LoadState::Ticket ticket, bool isPoll)
{
    QPointer<DecisionsPlanViewModel> self(this);
    const OnboardingDecisionsPlanApi api = _api;
    QCoro::Task<DecisionsPlanResponse> call = api.getDecisionsPlan();
    PlanRead<DecisionsPlanResponse> read = co_await readPlan<NoPlanRefusal>(std::move(call));
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    const PlanReadEnd end
        = settleGeneratingRead(_state, _poll, read, isPoll, read.reply && read.reply->generating);
    if (end == PlanReadEnd::pollFailed)
        co_return;
    if (end != PlanReadEnd::ready) {
        Q_EMIT changed();
        co_return;
    }
    std::optional<DecisionsPlanResponse>& plan = read.reply;
    _state.degraded = plan->degraded;
    _state.degradedReason = plan->degradedReason;
    _state.judgeText = plan->judgeText;
    _state.committedAt = plan->committedAt;
    _state.committed = plan->committedAt.has_value();
    _state.plan = std::move(plan);
    Q_EMIT changed();
}

DecisionRowDto* DecisionsPlanViewModel::rowAt(int group, int row)
{
    if (!_state.plan || group < 0 || group >= _state.plan->groups.size())
        return nullptr;
    QList<DecisionRowDto>& rows = _state.plan->groups[group].rows;
    if (row < 0 || row >= rows.size())
        return nullptr;
    return &rows[row];
}

void DecisionsPlanViewModel::toggleRow(int group, int row)
{
    if (_state.committed)
        return;
    if (DecisionRowDto* target = rowAt(group, row)) {
        target->ticked = !target->ticked;
        Q_EMIT groupChanged(group);
    }
}

void DecisionsPlanViewModel::bulkRatify(int group)
{
    if (_state.committed || !_state.plan || group < 0 || group >= _state.plan->groups.size())
        return;
    for (DecisionRowDto& row : _state.plan->groups[group].rows)
        row.ticked = true;
    Q_EMIT groupChanged(group);
}

void DecisionsPlanViewModel::rowPatched(int group, int row, const RowPatchResult& result)
{
    DecisionRowDto* target = rowAt(group, row);
    if (!target)
        return;
    const Json& patched = result.patched;
    if (const auto it = patched.find("condition"); it != patched.end() && it->is_string())
        target->condition = QString::fromStdString(it->get<std::string>());
    if (const auto it = patched.find("severity"); it != patched.end() && it->is_string())
        target->severity = QString::fromStdString(it->get<std::string>());
    if (const auto it = patched.find("streams"); it != patched.end() && it->is_array())
        target->streams = textEntries(*it);
    if (const auto it = patched.find("actions"); it != patched.end() && it->is_array())
        target->actions = textEntries(*it);
    if (const auto it = patched.find("ticked"); it != patched.end() && it->is_boolean())
        target->ticked = it->get<bool>();
    target->edited = true;
    Q_EMIT groupChanged(group);
}

void DecisionsPlanViewModel::judgePatched(const RowPatchResult& result)
{
    if (const auto it = result.patched.find("text"); it != result.patched.end() && it->is_string()) {
        _state.judgeText = QString::fromStdString(it->get<std::string>());
        Q_EMIT changed();
    }
}

void DecisionsPlanViewModel::toggleFloor()
{
    if (!_state.plan || _state.plan->items.isEmpty())
        return;
    _state.floorExpanded = !_state.floorExpanded;
    Q_EMIT changed();
}

int DecisionsPlanViewModel::tickedRowCount() const
{
    return _state.plan ? _state.plan->tickedRowCount() : 0;
}

QString DecisionsPlanViewModel::commitLabel() const
{
    return QStringLiteral("Lock in these rules (") + QString::number(tickedRowCount()) + QLatin1Char(')');
}

bool DecisionsPlanViewModel::showsCommit() const
{
    return _state.plan && !_state.committed && !_state.plan->groups.isEmpty();
}

std::optional<QString> DecisionsPlanViewModel::doneLine() const
{
    if (!_state.committed)
        return std::nullopt;
    return plan_beat::lockedInLine(_state.alreadyCommitted, _state.committedAt, decisionWords);
}

QList<Json> DecisionsPlanViewModel::commitGroups() const
{
    return _state.plan ? OnboardingDecisionsPlanApi::commitGroups(_state.plan->groups) : QList<Json>();
}

void DecisionsPlanViewModel::commit()
{
    if (!_state.plan || _state.committing || _state.committed)
        return;
    _state.committing = true;
    _state.commitError.reset();
    Q_EMIT changed();
    runDetached(doCommit(commitGroups(), _state.judgeText));
}

QCoro::Task<> DecisionsPlanViewModel::doCommit(QList<Json> groups, QString judgeText)
{
    QPointer<DecisionsPlanViewModel> self(this);
    const OnboardingDecisionsPlanApi api = _api;
    std::optional<DecisionsPlanCommitResult> result;
    bool conflict = false;
    try {
        result = co_await api.commitDecisionsPlan(std::move(groups), std::move(judgeText));
    } catch (const DecisionsPlanConflictException&) {
        conflict = true;
    } catch (...) { }
    if (!self)
        co_return;
    const bool lockedIn = plan_beat::settleCommit(_state, result, conflict, plan_beat::commitFailure);
    Q_EMIT changed();
    if (lockedIn && _returnToWalker)
        _returnToWalker();
}
