#include "features/planning/goals_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/goal_service.h"
#include "features/planning/planning_texts.h"
#include "navigation/route_location.h"
#include "net/error_translator.h"

#include <QPointer>

#include <cmath>

GoalsViewModel::GoalsViewModel(PlanningServices services, QObject* parent)
    : StateViewModel<GoalsState>(parent)
    , _services(std::move(services))
{
    // A goal written anywhere (here, on another page, by the assistant):
    // the list is keyed anew and reads its rows again.
    ChangeFeed::current().subscribe(this, { ChangeKind::goal }, [this](const ChangeBatch&) {
        ++_listKey;
        Q_EMIT listKeyChanged();
    });
}

QCoro::Task<PaginatedResponse<Goal>> GoalsViewModel::fetchPage(int page, int limit)
{
    QPointer<GoalsViewModel> self(this);
    const GoalService service(_services.http());
    PaginationParams params;
    params.page = page;
    params.limit = limit;
    PaginatedResponse<Goal> response = co_await service.listGoalsPaginated(params);
    if (self && response.metadata) {
        if (const Json* counts = json::find(*response.metadata, "statusCounts")) {
            if (std::optional<GoalStatusCounts> read = GoalStatusCounts::fromJson(*counts)) {
                self->_state.counts = read;
                Q_EMIT self->changed();
            }
        }
    }
    co_return response;
}

void GoalsViewModel::setLoaded(const QList<Goal>& goals)
{
    _state.goals = goals;
    Q_EMIT changed();
}

void GoalsViewModel::setSearch(const QString& text)
{
    update(&GoalsState::search, text);
}

bool GoalsViewModel::matchesSearch(const Goal& goal, const QString& search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    return goal.name.toLower().contains(needle)
        || goal.targetDescription.value_or(QString()).toLower().contains(needle);
}

bool GoalsViewModel::matches(const Goal& goal) const
{
    return matchesSearch(goal, _state.search);
}

bool GoalsViewModel::deckShown() const
{
    return !_state.goals.isEmpty() || !_state.search.trimmed().isEmpty();
}

bool GoalsViewModel::noMatch() const
{
    if (_state.goals.isEmpty())
        return false;
    for (const Goal& goal : _state.goals) {
        if (matches(goal))
            return false;
    }
    return true;
}

QList<GoalsViewModel::Stat> GoalsViewModel::stats() const
{
    QList<Stat> out;
    if (!_state.counts)
        return out;
    const GoalStatusCounts& c = *_state.counts;
    out.append({ c.pending + c.active, QStringLiteral("tracking"), Stat::Tone::plain });
    if (c.onPace > 0)
        out.append({ c.onPace, QStringLiteral("on pace"), Stat::Tone::success });
    if (c.offPace > 0)
        out.append({ c.offPace, QStringLiteral("off pace"), Stat::Tone::warning });
    if (c.achieved > 0)
        out.append({ c.achieved, QStringLiteral("achieved"), Stat::Tone::success });
    return out;
}

QString GoalsViewModel::title(const Goal& goal)
{
    return goal.name.isEmpty() ? QStringLiteral("(Untitled goal)") : goal.name;
}

QString GoalsViewModel::anchorLine(const Goal& goal)
{
    const QString anchor = goal.anchorSubjectName.value_or(QString()).trimmed();
    return anchor.isEmpty() ? QString() : QStringLiteral("On ") + anchor;
}

std::optional<std::pair<double, QString>> GoalsViewModel::attainment(const Goal& goal)
{
    if (!goal.projectedAttainment || !std::isfinite(*goal.projectedAttainment))
        return std::nullopt;
    const double fill = std::clamp(*goal.projectedAttainment, 0.0, 1.0);
    return std::pair { fill, QString::number(qRound(fill * 100)) + QStringLiteral("% there") };
}

QString GoalsViewModel::statusLabel(GoalStatus status)
{
    switch (status) {
    case GoalStatus::pending:
    case GoalStatus::active:
        return QStringLiteral("Tracking");
    case GoalStatus::offPace:
        return QStringLiteral("Off pace");
    case GoalStatus::onPace:
        return QStringLiteral("On pace");
    case GoalStatus::achieved:
        return QStringLiteral("Achieved");
    case GoalStatus::abandoned:
        break;
    }
    return QStringLiteral("Abandoned");
}

GoalsViewModel::StatusTone GoalsViewModel::statusTone(GoalStatus status)
{
    switch (status) {
    case GoalStatus::pending:
    case GoalStatus::active:
        return StatusTone::info;
    case GoalStatus::offPace:
        return StatusTone::warning;
    case GoalStatus::onPace:
    case GoalStatus::achieved:
        return StatusTone::success;
    case GoalStatus::abandoned:
        break;
    }
    return StatusTone::neutral;
}

QString GoalsViewModel::strategizePrompt(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Help me build a strategy for this goal.");
    return QStringLiteral("Help me build a strategy for: ") + trimmed + u'.';
}

QString GoalsViewModel::analyzePrompt(const QString& name)
{
    const QString tail
        = QStringLiteral(" doing? Show me where, when, and why it's slipping — and what you'd change.");
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("How is this goal") + tail;
    return QStringLiteral("How is \"") + trimmed + u'"' + tail;
}

void GoalsViewModel::summonAddGoal()
{
    QPointer<GoalsViewModel> self(this);
    _services.summonChat(QStringLiteral("I'd like to add a goal — "),
        [self](std::optional<ScreenIntent> intent, std::optional<QString> targetId) {
            return self ? self->buildSnapshot(intent, targetId) : ScreenSnapshot {};
        });
}

void GoalsViewModel::openLibrary()
{
    _services.open(QStringLiteral("/goals/library"));
}

void GoalsViewModel::strategize(const Goal& goal)
{
    runDetached(doStrategize(goal.id, goal.name));
}

QCoro::Task<> GoalsViewModel::doStrategize(QString id, QString name)
{
    QPointer<GoalsViewModel> self(this);
    const Json context { { "goalId", json::toStd(id) } };
    std::optional<QString> conversationId;
    try {
        auto task = _services.startSession(context, QStringLiteral("new"));
        conversationId = co_await std::move(task);
    } catch (...) {
        conversationId.reset();
    }
    if (!self)
        co_return;
    if (!conversationId || conversationId->isEmpty()) {
        _services.presenter.error(
            QStringLiteral("Couldn't start a Strategize session — try again in a moment."));
        co_return;
    }
    _services.open(QStringLiteral("/conversation/") + url_utils::pathSegment(*conversationId)
        + QStringLiteral("?query=") + route_location::encodeQueryComponent(strategizePrompt(name)));
}

void GoalsViewModel::analyze(const Goal& goal)
{
    _services.open(QStringLiteral("/conversation/new?query=")
        + route_location::encodeQueryComponent(analyzePrompt(goal.name)));
}

void GoalsViewModel::deleteGoal(const Goal& goal)
{
    runDetached(deleteGoalNow(goal));
}

QCoro::Task<bool> GoalsViewModel::deleteGoalNow(Goal goal)
{
    if (_state.busy.contains(goal.id))
        co_return false;
    QPointer<GoalsViewModel> self(this);
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Delete this goal?");
    question.body
        = QStringLiteral("I'll remove it from your goals. Strategies that served it are untouched.");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || !answer.value_or(false) || _state.busy.contains(goal.id))
        co_return false;
    _state.busy.insert(goal.id);
    Q_EMIT changed();
    const GoalService service(_services.http());
    bool deleted = false;
    QString failure;
    try {
        deleted = co_await service.deleteGoal(goal.id);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return deleted;
    _state.busy.remove(goal.id);
    Q_EMIT changed();
    if (deleted) {
        _services.presenter.success(QStringLiteral("Deleted"));
        ChangeFeed::current().publish(ChangeKind::goal, goal.id, ChangeWhat::deleted);
    } else {
        _services.presenter.error(QStringLiteral("Could not delete this goal"), failure);
    }
    co_return deleted;
}

QString GoalsViewModel::countsSummary(const QList<Goal>& goals)
{
    QStringList labels;
    for (const Goal& goal : goals) {
        QString label;
        switch (goal.status) {
        case GoalStatus::pending:
            label = QStringLiteral("Pending");
            break;
        case GoalStatus::active:
            label = QStringLiteral("Active");
            break;
        case GoalStatus::offPace:
            label = QStringLiteral("Off pace");
            break;
        case GoalStatus::onPace:
            label = QStringLiteral("On pace");
            break;
        case GoalStatus::achieved:
            label = QStringLiteral("Achieved");
            break;
        case GoalStatus::abandoned:
            label = QStringLiteral("Abandoned");
            break;
        }
        labels << label;
    }
    return planning_texts::countsLine(labels);
}

ScreenSnapshot GoalsViewModel::buildSnapshot(
    std::optional<ScreenIntent> intent, std::optional<QString> targetId) const
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("goals.list");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    snapshot.intent = intent;
    snapshot.targetEntityId = targetId;
    ScreenSnapshotModule module;
    module.title = QStringLiteral("Goals");
    if (_state.goals.isEmpty()) {
        module.moduleId = QStringLiteral("goals.empty");
        module.itemCount = 0;
        module.summary = QStringLiteral("No goals declared yet.");
    } else {
        module.moduleId = QStringLiteral("goals.list");
        module.itemCount = _state.goals.size();
        module.summary = countsSummary(_state.goals);
        Json list = Json::array();
        for (const Goal& goal : _state.goals) {
            Json item { { "id", json::toStd(goal.id) }, { "name", json::toStd(goal.name) },
                { "status", json::toStd(goal_enums::wire(goal.status)) } };
            item["anchorSubjectName"]
                = goal.anchorSubjectName ? Json(json::toStd(*goal.anchorSubjectName)) : Json(nullptr);
            list.push_back(std::move(item));
        }
        module.envelope = Json { { "goals", list } };
    }
    snapshot.modules.append(module);
    return snapshot;
}
