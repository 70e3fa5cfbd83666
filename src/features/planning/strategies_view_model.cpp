#include "features/planning/strategies_view_model.h"

#include "base/url_utils.h"
#include "data/planning/strategy_service.h"
#include "features/planning/planning_texts.h"

#include <QPointer>

StrategiesViewModel::StrategiesViewModel(
    PlanningServices services, std::optional<QString> goalId, QObject* parent)
    : StateViewModel<StrategiesState>(parent)
    , _services(std::move(services))
{
    _state.goalId = std::move(goalId);
    _state.mayManage = _services.may(QStringLiteral("strategies_management"));
}

QList<StrategiesViewModel::FilterEntry> StrategiesViewModel::filterEntries()
{
    return { { QStringLiteral("Everything"), std::nullopt },
        { QStringLiteral("Running"), StrategyStatus::active },
        { QStringLiteral("Drafts"), StrategyStatus::pending },
        { QStringLiteral("Paused"), StrategyStatus::paused },
        { QStringLiteral("Reached"), StrategyStatus::achieved },
        { QStringLiteral("Stopped"), StrategyStatus::abandoned } };
}

QString StrategiesViewModel::statusLabel() const
{
    for (const FilterEntry& entry : filterEntries()) {
        if (entry.status == _state.filter)
            return entry.label;
    }
    return QStringLiteral("Everything");
}

QString StrategiesViewModel::listKey() const
{
    return _state.filter ? QStringLiteral("status=") + strategy_enums::wire(*_state.filter)
                         : QStringLiteral("any");
}

void StrategiesViewModel::setFilter(std::optional<StrategyStatus> status)
{
    if (status == _state.filter)
        return;
    _state.filter = status;
    Q_EMIT changed();
    Q_EMIT listKeyChanged();
}

void StrategiesViewModel::setSearch(const QString& text)
{
    update(&StrategiesState::search, text);
}

void StrategiesViewModel::refreshPermissions()
{
    update(&StrategiesState::mayManage, _services.may(QStringLiteral("strategies_management")));
}

PaginatedResponse<Strategy> StrategiesViewModel::hideAbandonedSetupDrafts(PaginatedResponse<Strategy> page)
{
    QList<Strategy> kept;
    kept.reserve(page.items.size());
    for (const Strategy& s : std::as_const(page.items)) {
        if (s.status == StrategyStatus::pending
            && s.name.trimmed() == QStringLiteral("(draft — Setup Session)"))
            continue;
        kept.append(s);
    }
    if (kept.size() != page.items.size())
        page.items = std::move(kept);
    return page;
}

QCoro::Task<PaginatedResponse<Strategy>> StrategiesViewModel::fetchPage(int page, int limit)
{
    const StrategyService service(_services.http());
    const std::optional<QString> goalId = _state.goalId;
    const std::optional<QString> status
        = _state.filter ? std::optional<QString>(strategy_enums::wire(*_state.filter)) : std::nullopt;
    PaginationParams params;
    params.page = page;
    params.limit = limit;
    PaginatedResponse<Strategy> raw = co_await service.listStrategiesPaginated(goalId, params, status);
    PaginatedResponse<Strategy> response = hideAbandonedSetupDrafts(std::move(raw));
    // A page that held only hidden drafts is followed by the next one, so the
    // list never stops at an empty page while more exist.
    while (response.items.isEmpty() && response.pagination.hasNext) {
        params.page = int(response.pagination.page) + 1;
        PaginatedResponse<Strategy> next = co_await service.listStrategiesPaginated(goalId, params, status);
        response = hideAbandonedSetupDrafts(std::move(next));
    }
    co_return response;
}

void StrategiesViewModel::setLoaded(const QList<Strategy>& strategies)
{
    _state.strategies = strategies;
    _state.anyLoaded = !strategies.isEmpty();
    Q_EMIT changed();
}

bool StrategiesViewModel::controlsShown() const
{
    return _state.anyLoaded || _state.filter.has_value();
}

bool StrategiesViewModel::matchesSearch(const Strategy& strategy, const QString& search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    return strategy.name.toLower().contains(needle) || strategy.narrative.toLower().contains(needle);
}

bool StrategiesViewModel::matches(const Strategy& strategy) const
{
    return matchesSearch(strategy, _state.search);
}

bool StrategiesViewModel::noMatch() const
{
    if (_state.search.trimmed().isEmpty() || _state.strategies.isEmpty())
        return false;
    for (const Strategy& s : _state.strategies) {
        if (matches(s))
            return false;
    }
    return true;
}

QString StrategiesViewModel::title(const Strategy& strategy)
{
    return strategy.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : strategy.name;
}

bool StrategiesViewModel::showsDraftChip(const Strategy& strategy)
{
    return strategy.proposedAt.has_value() && !strategy.activatedAt.has_value();
}

QString StrategiesViewModel::metaLine(const Strategy& strategy)
{
    const qsizetype goals = strategy.goalIds.size();
    const qsizetype subjects = strategy.subjectIds.size();
    return QString::number(goals) + (goals == 1 ? QStringLiteral(" goal") : QStringLiteral(" goals"))
        + QStringLiteral(" · ") + QString::number(subjects)
        + (subjects == 1 ? QStringLiteral(" subject") : QStringLiteral(" subjects"));
}

StrategiesViewModel::EmptyCard StrategiesViewModel::emptyCard() const
{
    if (!_state.goalId) {
        return { QStringLiteral("No play in motion yet"),
            QStringLiteral("Add a goal, then I'll draft a play to hit it. You ratify; I run it."),
            QStringLiteral("Go to goals") };
    }
    return { QStringLiteral("No strategy on this goal yet"),
        QStringLiteral("I can draft one — you ratify it; I run it. Tell me anything to focus on, or skip and "
                       "I'll work from what I know."),
        _state.mayManage ? QStringLiteral("Restrategize") : QString() };
}

void StrategiesViewModel::openStrategy(const Strategy& strategy)
{
    _services.open(QStringLiteral("/strategies/") + url_utils::pathSegment(strategy.id));
}

void StrategiesViewModel::emptyAction()
{
    if (!_state.goalId) {
        _services.open(QStringLiteral("/goals"));
        return;
    }
    if (_state.mayManage)
        _services.runRestrategize(*_state.goalId);
}

ContextualListContent StrategiesViewModel::snapshotContent() const
{
    ContextualListContent content;
    content.source = QStringLiteral("strategies.list");
    content.moduleId = QStringLiteral("strategies.list");
    content.title = QStringLiteral("Strategies");
    content.envelopeKey = QStringLiteral("strategies");
    content.emptySummary = QStringLiteral("No strategies to show.");
    content.setItems<Strategy>(
        _state.strategies,
        [](const Strategy& s) {
            Json item { { "id", json::toStd(s.id) }, { "name", json::toStd(s.name) },
                { "status", json::toStd(strategy_enums::wire(s.status)) } };
            if (!s.goalIds.isEmpty()) {
                Json ids = Json::array();
                for (const QString& id : s.goalIds)
                    ids.push_back(json::toStd(id));
                item["goalIds"] = ids;
            }
            return item;
        },
        [](const QList<Strategy>& list) -> std::optional<QString> {
            QStringList labels;
            for (const Strategy& s : list)
                labels << strategy_enums::label(s.status);
            return planning_texts::countsLine(labels);
        });
    return content;
}
