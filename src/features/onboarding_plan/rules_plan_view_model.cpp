#include "features/onboarding_plan/rules_plan_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_read.h"

#include <QPointer>

namespace {

const LockedInWords rulesWords {
    QStringLiteral("Already locked in from an earlier pass."),
    QStringLiteral(". I'll follow these from here."),
    QStringLiteral("Locked in. I'll follow these from here."),
};

std::optional<QString> textAt(const Json& patched, const char* key)
{
    const auto it = patched.find(key);
    if (it == patched.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QStringList> textsAt(const Json& patched, const char* key)
{
    const auto it = patched.find(key);
    if (it == patched.end() || !it->is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& entry : *it) {
        if (entry.is_string())
            texts << QString::fromStdString(entry.get<std::string>());
    }
    return texts;
}

std::optional<bool> truthAt(const Json& patched, const char* key)
{
    const auto it = patched.find(key);
    if (it == patched.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

} // namespace

RulesPlanViewModel::RulesPlanViewModel(
    OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.rulesApi())
    , _poll(PlanPoller::Kind::periodic, pollInterval, _services.clock(), this,
          [this] { runDetached(fetchPlan(_read, true)); })
{ }

void RulesPlanViewModel::bootstrap()
{
    _poll.stop();
    _read = _state.load.begin();
    _state.generating = false;
    _state.noGoals = false;
    Q_EMIT changed();
    runDetached(fetchPlan(_read, false));
}

QCoro::Task<> RulesPlanViewModel::fetchPlan(LoadState::Ticket ticket, bool isPoll)
{
    QPointer<RulesPlanViewModel> self(this);
    const OnboardingRulesPlanApi api = _api;
    QCoro::Task<RulesPlanData> call = api.getRulesPlan();
    PlanRead<RulesPlanData> read = co_await readPlan<RulesPlanNoGoalsException>(std::move(call));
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
    std::optional<RulesPlanData>& plan = read.reply;
    _state.degraded = plan->degraded;
    _state.floorLabels = plan->floorLabels;
    _state.flag = plan->flag;
    _state.skip = plan->skip;
    _state.judgeText = plan->judgeText;
    _state.committedAt = plan->committedAt;
    _state.committed = plan->committedAt.has_value();
    Q_EMIT changed();
}

void RulesPlanViewModel::toggleFlag(int row)
{
    if (_state.committed || row < 0 || row >= _state.flag.size())
        return;
    _state.flag[row].selected = !_state.flag[row].selected;
    Q_EMIT changed();
}

void RulesPlanViewModel::toggleSkip(int row)
{
    if (_state.committed || row < 0 || row >= _state.skip.size())
        return;
    _state.skip[row].selected = !_state.skip[row].selected;
    Q_EMIT changed();
}

void RulesPlanViewModel::flagPatched(int row, const RowPatchResult& result)
{
    if (row < 0 || row >= _state.flag.size())
        return;
    RulesPlanFlagRow& target = _state.flag[row];
    const Json& patched = result.patched;
    if (const auto v = textAt(patched, "condition"))
        target.condition = *v;
    if (const auto v = textAt(patched, "matters"))
        target.matters = *v;
    if (const auto v = textsAt(patched, "streams"))
        target.streams = *v;
    if (const auto v = textAt(patched, "action"))
        target.action = *v;
    if (const auto v = truthAt(patched, "selected"))
        target.selected = *v;
    Q_EMIT changed();
}

void RulesPlanViewModel::skipPatched(int row, const RowPatchResult& result)
{
    if (row < 0 || row >= _state.skip.size())
        return;
    RulesPlanSkipRow& target = _state.skip[row];
    const Json& patched = result.patched;
    if (const auto v = textAt(patched, "condition"))
        target.condition = *v;
    if (const auto v = textsAt(patched, "streams"))
        target.streams = *v;
    if (const auto v = truthAt(patched, "selected"))
        target.selected = *v;
    Q_EMIT changed();
}

void RulesPlanViewModel::judgePatched(const RowPatchResult& result)
{
    if (const auto v = textAt(result.patched, "text")) {
        _state.judgeText = *v;
        Q_EMIT changed();
    }
}

void RulesPlanViewModel::toggleFloor()
{
    if (_state.floorLabels.isEmpty())
        return;
    _state.floorExpanded = !_state.floorExpanded;
    Q_EMIT changed();
}

std::optional<QString> RulesPlanViewModel::doneLine() const
{
    if (!_state.committed)
        return std::nullopt;
    return plan_beat::lockedInLine(_state.alreadyCommitted, _state.committedAt, rulesWords);
}

void RulesPlanViewModel::commit()
{
    if (_state.committing || _state.committed)
        return;
    _state.committing = true;
    _state.commitError.reset();
    Q_EMIT changed();
    runDetached(doCommit(_state.flag, _state.judgeText, _state.skip));
}

QCoro::Task<> RulesPlanViewModel::doCommit(
    QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip)
{
    QPointer<RulesPlanViewModel> self(this);
    const OnboardingRulesPlanApi api = _api;
    std::optional<CommitRulesPlanResult> result;
    bool conflict = false;
    std::optional<QString> error;
    try {
        result = co_await api.commitRulesPlan(std::move(flag), std::move(judgeText), std::move(skip));
    } catch (const RulesPlanConflictException&) {
        conflict = true;
    } catch (const RulesPlanValidationException& e) {
        error = e.message();
    } catch (...) {
        error = plan_beat::commitFailure;
    }
    if (!self)
        co_return;
    const bool lockedIn = plan_beat::settleCommit(_state, result, conflict, std::move(error));
    Q_EMIT changed();
    if (lockedIn && _returnToWalker)
        _returnToWalker();
}
