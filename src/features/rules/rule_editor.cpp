#include "features/rules/rule_editor.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/planning/planning_client.h"
#include "data/planning/rule_wording.h"

#include <QPointer>

#include <cmath>

namespace action_editor {

ActionEditorResult startValues(const std::optional<DecisionAction>& existing)
{
    if (!existing)
        return {};
    return { existing->prose, existing->relevanceScore, existing->requiresApproval != false };
}

bool canSave(const QString& prose)
{
    return !prose.trimmed().isEmpty();
}

std::optional<ActionEditorResult> result(const QString& prose, double relevance, bool requiresApproval)
{
    if (!canSave(prose))
        return std::nullopt;
    return ActionEditorResult { prose.trimmed(),
        rule_wording::clampFloor(static_cast<int>(std::lround(relevance))), requiresApproval };
}

QList<DecisionAction> resequence(const QList<DecisionAction>& actions)
{
    QList<DecisionAction> out = actions;
    for (int i = 0; i < out.size(); ++i)
        out[i].sortOrder = i;
    return out;
}

} // namespace action_editor

namespace {
const QString kCouldNotSave = QStringLiteral("Couldn't save");
const QString kTryAgain = QStringLiteral("Please try again.");
} // namespace

RuleEditor::RuleEditor(QString ruleId, RulesServices services, QObject* parent)
    : StateViewModel<RuleEditorState>(parent)
    , _ruleId(std::move(ruleId))
    , _services(std::move(services))
{
    _state.mayManage = _services.may(QStringLiteral("mandates_management"));
}

void RuleEditor::load()
{
    runDetached(doLoad());
}

QCoro::Task<> RuleEditor::loadNow()
{
    co_await doLoad();
}

void RuleEditor::refreshPermissions()
{
    update(&RuleEditorState::mayManage, _services.may(QStringLiteral("mandates_management")));
}

QCoro::Task<> RuleEditor::doLoad()
{
    const LoadState::Ticket ruleTicket = _state.load.begin();
    const LoadState::Ticket executionsTicket = _state.executions.begin();
    Q_EMIT changed();
    QPointer<RuleEditor> self(this);
    const DecisionRepository repository(_services.http());
    const QString id = _ruleId;
    // Both start at once, then are awaited.
    QCoro::Task<std::optional<Decision>> ruleRequest = repository.getDecision(id);
    QCoro::Task<QList<DecisionExecution>> executionsRequest = repository.getDecisionExecutions(id);
    std::optional<Decision> rule;
    try {
        rule = co_await std::move(ruleRequest);
    } catch (...) {
        debugPrint(QStringLiteral("[DecisionDetailPage] Error loading decision: ")
            + failureText(std::current_exception()));
    }
    if (!self || !_state.load.isCurrent(ruleTicket))
        co_return;
    _confirmed = rule;
    _state.rule = rule;
    _state.load.set({});
    Q_EMIT changed();
    QList<DecisionExecution> executions;
    try {
        executions = co_await std::move(executionsRequest);
    } catch (...) { }
    if (!self || !_state.executions.isCurrent(executionsTicket))
        co_return;
    _state.executions.set(std::move(executions));
    Q_EMIT changed();
}

void RuleEditor::applyTo(Decision& rule, const Change& change)
{
    if (change.relevanceScore)
        rule.relevanceScore = *change.relevanceScore;
    if (change.alertsOperator)
        rule.alertsOperator = *change.alertsOperator;
    if (change.actions)
        rule.actions = *change.actions;
}

void RuleEditor::reshow()
{
    std::optional<Decision> shown = _confirmed;
    if (shown) {
        if (_inFlight && _inFlight->optimistic())
            applyTo(*shown, *_inFlight);
        for (const Change& change : _queue) {
            if (change.optimistic())
                applyTo(*shown, change);
        }
    }
    _state.rule = shown;
    Q_EMIT changed();
}

void RuleEditor::enqueue(Change change)
{
    _queue.push_back(std::move(change));
    reshow();
    if (!_draining)
        runDetached(drain());
}

QCoro::Task<std::optional<Decision>> RuleEditor::send(Change change) const
{
    const DecisionRepository repository(_services.http());
    const QString id = _ruleId;
    if (change.kind == Kind::status) {
        const DecisionStatus status = *change.status;
        co_return co_await repository.toggleDecisionStatus(id, status);
    }
    if (change.kind == Kind::actions) {
        const QList<DecisionAction> actions = *change.actions;
        co_return co_await repository.updateDecisionActions(id, actions);
    }
    DecisionUpdate update;
    update.condition = change.condition;
    update.boundTo = change.boundTo;
    update.relevanceScore = change.relevanceScore;
    update.alertsOperator = change.alertsOperator;
    co_return co_await repository.updateDecision(id, update);
}

QCoro::Task<> RuleEditor::drain()
{
    _draining = true;
    QPointer<RuleEditor> self(this);
    while (!_queue.empty()) {
        _inFlight = std::move(_queue.front());
        _queue.pop_front();
        const Change change = *_inFlight;
        std::optional<Decision> answer;
        try {
            answer = co_await send(change);
        } catch (...) {
            debugPrint(
                (change.kind == Kind::status ? QStringLiteral("[DecisionDetailPage] Error toggling status: ")
                                             : QStringLiteral("[DecisionDetailPage] Error saving decision: "))
                + failureText(std::current_exception()));
        }
        if (!self)
            co_return;
        _inFlight.reset();
        if (answer)
            _confirmed = answer;
        reshow();
        if (change.done)
            change.done(answer);
        if (!self)
            co_return;
    }
    _draining = false;
}

void RuleEditor::toggleStatus()
{
    if (!_state.rule || _state.toggling)
        return;
    const DecisionStatus next
        = _state.rule->status == DecisionStatus::ACTIVE ? DecisionStatus::PAUSED : DecisionStatus::ACTIVE;
    _state.toggling = true;
    Change change;
    change.kind = Kind::status;
    change.status = next;
    change.done = [this, next](const std::optional<Decision>& answer) {
        update(&RuleEditorState::toggling, false);
        if (!answer)
            _services.presenter.error(QStringLiteral("Couldn't update this rule"));
        else if (next == DecisionStatus::PAUSED)
            _services.presenter.warning(QStringLiteral("Rule paused"));
        else
            _services.presenter.success(QStringLiteral("Rule turned on"));
    };
    enqueue(std::move(change));
}

void RuleEditor::startEditingCondition()
{
    if (_state.rule && _state.mayManage)
        update(&RuleEditorState::editingCondition, true);
}

void RuleEditor::cancelEditingCondition()
{
    update(&RuleEditorState::editingCondition, false);
}

void RuleEditor::saveCondition(const QString& text)
{
    if (!_state.rule || _state.savingCondition)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == _state.rule->condition) {
        update(&RuleEditorState::editingCondition, false);
        return;
    }
    _state.savingCondition = true;
    Change change;
    change.kind = Kind::condition;
    change.condition = trimmed;
    change.done = [this](const std::optional<Decision>& answer) {
        _state.savingCondition = false;
        if (answer) {
            _state.editingCondition = false;
            Q_EMIT changed();
            _services.presenter.success(QStringLiteral("Saved"));
        } else {
            Q_EMIT changed();
            _services.presenter.error(kCouldNotSave, kTryAgain);
        }
    };
    enqueue(std::move(change));
}

void RuleEditor::saveScope(const QStringList& tags)
{
    if (!_state.rule || !_state.mayManage)
        return;
    _state.savingScope = true;
    Change change;
    change.kind = Kind::scope;
    change.boundTo = tags;
    change.done = [this](const std::optional<Decision>& answer) {
        update(&RuleEditorState::savingScope, false);
        if (answer)
            _services.presenter.success(QStringLiteral("Saved"));
        else
            _services.presenter.error(kCouldNotSave, kTryAgain);
    };
    enqueue(std::move(change));
}

void RuleEditor::dragFloor(double value)
{
    update(&RuleEditorState::pendingFloor, std::optional<double>(value));
}

void RuleEditor::releaseFloor(double value)
{
    update(&RuleEditorState::pendingFloor, std::optional<double>());
    setRelevanceScore(rule_wording::clampFloor(static_cast<int>(std::lround(value))));
}

void RuleEditor::setRelevanceScore(int score)
{
    if (!_state.rule || !_state.mayManage || _state.rule->relevanceScore == score)
        return;
    Change change;
    change.kind = Kind::floor;
    change.relevanceScore = score;
    enqueueQuietly(std::move(change));
}

void RuleEditor::setAlertsOperator(bool on)
{
    if (!_state.rule || !_state.mayManage || _state.rule->alertsOperator == on)
        return;
    Change change;
    change.kind = Kind::alerts;
    change.alertsOperator = on;
    enqueueQuietly(std::move(change));
}

void RuleEditor::enqueueQuietly(Change change)
{
    change.done = [this](const std::optional<Decision>& answer) {
        if (!answer)
            _services.presenter.error(kCouldNotSave, kTryAgain);
    };
    enqueue(std::move(change));
}

void RuleEditor::enqueueActions(const QList<DecisionAction>& actions)
{
    Change change;
    change.kind = Kind::actions;
    change.actions = action_editor::resequence(actions);
    change.done = [this](const std::optional<Decision>& answer) {
        if (answer)
            _services.presenter.success(QStringLiteral("Saved"));
        else
            _services.presenter.error(kCouldNotSave, kTryAgain);
    };
    enqueue(std::move(change));
}

void RuleEditor::moveAction(const QList<DecisionAction>& shownActions, int from, int to)
{
    if (from == to || from < 0 || from >= shownActions.size() || to < 0 || to >= shownActions.size())
        return;
    QList<DecisionAction> next = shownActions;
    DecisionAction moved = next.takeAt(from);
    next.insert(to, std::move(moved));
    if (_state.rule && _state.mayManage)
        enqueueActions(next);
}

void RuleEditor::removeAction(const QList<DecisionAction>& shownActions, int index)
{
    if (!_state.rule || !_state.mayManage || index < 0 || index >= shownActions.size())
        return;
    QList<DecisionAction> next = shownActions;
    next.removeAt(index);
    enqueueActions(next);
}

void RuleEditor::saveAction(const std::optional<DecisionAction>& existing, std::optional<int> existingIndex,
    const ActionEditorResult& result)
{
    if (!_state.rule || !_state.mayManage)
        return;
    QList<DecisionAction> next = _state.rule->actions;
    if (existing) {
        std::optional<int> at;
        if (existing->id) {
            for (int i = 0; i < next.size() && !at; ++i) {
                if (next[i].id == existing->id)
                    at = i;
            }
        } else if (existingIndex && *existingIndex >= 0 && *existingIndex < next.size()
            && !next[*existingIndex].id) {
            at = existingIndex;
        }
        if (!at) {
            // The action went meanwhile: nothing to put the edit on.
            _services.presenter.error(kCouldNotSave, kTryAgain);
            return;
        }
        existingIndex = at;
    } else {
        existingIndex.reset();
    }
    DecisionAction action;
    if (existingIndex) {
        action.id = next[*existingIndex].id;
        action.sortOrder = next[*existingIndex].sortOrder;
    } else {
        action.sortOrder = static_cast<int>(next.size());
    }
    action.prose = result.prose;
    action.relevanceScore = result.relevanceScore;
    action.requiresApproval = result.requiresApproval;
    const int position = existingIndex ? *existingIndex : static_cast<int>(next.size());
    if (existingIndex)
        next[*existingIndex] = action;
    else
        next << action;
    Change change;
    change.kind = Kind::actions;
    change.actions = next;
    const std::optional<QString> savedId = action.id;
    const bool chosen = result.requiresApproval;
    change.done = [this, savedId, position, chosen](const std::optional<Decision>& answer) {
        if (!answer) {
            _services.presenter.error(kCouldNotSave, kTryAgain);
            return;
        }
        _services.presenter.success(QStringLiteral("Saved"));
        const QList<DecisionAction>& stored = answer->actions;
        const DecisionAction* found = nullptr;
        if (savedId) {
            for (const DecisionAction& a : stored) {
                if (a.id == savedId)
                    found = &a;
            }
        } else if (position < stored.size()) {
            found = &stored[position];
        }
        if (found && (found->requiresApproval != false) != chosen) {
            _services.presenter.error(QStringLiteral("Saved everything else"),
                QStringLiteral("I can't remember your send choice for this one yet."));
        }
    };
    enqueue(std::move(change));
}

void RuleEditor::deleteRule()
{
    if (_state.mayManage)
        runDetached(doDelete());
}

QCoro::Task<> RuleEditor::doDelete()
{
    QPointer<RuleEditor> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Delete this rule?");
    request.body = QStringLiteral("Are you sure? I'll stop watching for this. This can't be undone.");
    request.confirmLabel = QStringLiteral("Delete");
    request.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || answer != true)
        co_return;
    const DecisionRepository repository(_services.http());
    const QString id = _ruleId;
    bool ok = false;
    try {
        ok = co_await repository.deleteDecision(id);
    } catch (...) {
        debugPrint(QStringLiteral("[DecisionDetailPage] Error deleting decision: ")
            + failureText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (!ok) {
        _services.presenter.error(QStringLiteral("Couldn't delete this rule"));
        co_return;
    }
    _services.presenter.success(QStringLiteral("Rule deleted"));
    Q_EMIT deleted();
}
