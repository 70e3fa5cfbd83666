#include "features/rules/decisions_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/decision_repository.h"
#include "data/planning/rule_wording.h"
#include "net/error_translator.h"
#include "net/pagination_params.h"

#include <QPointer>

DecisionsViewModel::DecisionsViewModel(
    std::optional<QString> routeScope, RulesServices services, QObject* parent)
    : StateViewModel<DecisionsState>(parent)
    , _services(std::move(services))
{
    if (routeScope && !routeScope->isEmpty())
        _state.scopeFilter = routeScope;
    _state.mayManage = _services.may(QStringLiteral("mandates_management"));
}

void DecisionsViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> DecisionsViewModel::reload()
{
    co_await doLoad();
}

void DecisionsViewModel::refreshPermissions()
{
    update(&DecisionsState::mayManage, _services.may(QStringLiteral("mandates_management")));
}

QCoro::Task<> DecisionsViewModel::doLoad()
{
    const LoadState::Ticket ticket = _state.list.begin();
    Q_EMIT changed();
    QPointer<DecisionsViewModel> self(this);
    const DecisionRepository repository(_services.http());
    const std::optional<QString> status = _state.statusFilter;
    DecisionList collected;
    try {
        int page = 1;
        while (collected.rules.size() < maxRules) {
            const PaginationParams params { page, pageSize };
            const PaginatedResponse<Decision> answer = co_await repository.getDecisions(params, status);
            if (!self || !_state.list.isCurrent(ticket))
                co_return;
            collected.rules << answer.items;
            ++page;
            if (answer.items.size() < pageSize)
                break;
        }
        collected.capped = collected.rules.size() >= maxRules;
        if (collected.rules.size() > maxRules)
            collected.rules.resize(maxRules);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !_state.list.isCurrent(ticket))
            co_return;
        const FriendlyError failure = translateError(error, QStringLiteral("your decisions"));
        _state.failureTitle = failure.title;
        _state.failureAction = failure.action;
        _state.list.fail(failure.message);
        Q_EMIT changed();
        co_return;
    }
    _state.list.set(std::move(collected));
    ++_state.rulesGeneration;
    Q_EMIT changed();
}

const QList<Decision>& DecisionsViewModel::rules() const
{
    return _state.list.valueOrEmpty().rules;
}

void DecisionsViewModel::setSearch(const QString& text)
{
    update(&DecisionsState::search, text);
}

void DecisionsViewModel::setStatusFilter(const std::optional<QString>& status)
{
    if (update(&DecisionsState::statusFilter, status))
        load();
}

void DecisionsViewModel::setScopeFilter(const std::optional<QString>& key)
{
    update(&DecisionsState::scopeFilter, key);
}

void DecisionsViewModel::setAutoSendOnly(bool on)
{
    update(&DecisionsState::autoSendOnly, on);
}

void DecisionsViewModel::clearFilters()
{
    const bool hadStatus = _state.statusFilter.has_value();
    _state.statusFilter.reset();
    _state.scopeFilter.reset();
    _state.autoSendOnly = false;
    _state.search.clear();
    Q_EMIT changed();
    if (hadStatus)
        load();
}

void DecisionsViewModel::addRule()
{
    _services.seed(QStringLiteral("I'd like to add a rule: "));
}

void DecisionsViewModel::openRule(const QString& id)
{
    _services.open(QStringLiteral("/decisions/") + url_utils::pathSegment(id));
}

bool DecisionsViewModel::filterSet() const
{
    return _state.statusFilter || _state.scopeFilter || _state.autoSendOnly;
}

bool DecisionsViewModel::controlsVisible() const
{
    return lastLoadHadRules() || filterSet() || !_state.search.trimmed().isEmpty();
}

QList<Decision> DecisionsViewModel::filtered() const
{
    FilteredCache& cache = _filtered;
    if (cache.rulesGeneration == _state.rulesGeneration && cache.search == _state.search
        && cache.scopeFilter == _state.scopeFilter && cache.autoSendOnly == _state.autoSendOnly)
        return cache.rules;
    const QList<Decision> out = rule_filters::filter(
        rules(), rule_filters::Filters { _state.search, _state.scopeFilter, _state.autoSendOnly });
    cache = FilteredCache { _state.rulesGeneration, _state.search, _state.scopeFilter, _state.autoSendOnly,
        out };
    return out;
}

QList<DecisionsViewModel::Group> DecisionsViewModel::groups() const
{
    QList<Group> out;
    for (int rank = 0; rank < 3; ++rank)
        out << Group { rank, rule_wording::kindName(rank), {} };
    for (const Decision& rule : filtered())
        out[rule_wording::kindRank(rule)].rules << rule;
    out.removeIf([](const Group& g) { return g.rules.isEmpty(); });
    return out;
}

DecisionsViewModel::Counts DecisionsViewModel::counts() const
{
    Counts c;
    for (const Decision& rule : rules()) {
        switch (rule_wording::kindRank(rule)) {
        case 0:
            ++c.actForYou;
            break;
        case 1:
            ++c.keepWatch;
            break;
        default:
            ++c.filterOut;
            break;
        }
        if (rule.status != DecisionStatus::ACTIVE)
            ++c.paused;
    }
    return c;
}

QString DecisionsViewModel::noMatchText() const
{
    const bool searching = !_state.search.trimmed().isEmpty();
    if (!(searching || _state.scopeFilter || _state.autoSendOnly) || !lastLoadHadRules()
        || !_state.list.isLoaded() || !filtered().isEmpty())
        return {};
    if (searching)
        return QStringLiteral("Nothing matches your search.");
    if (_state.autoSendOnly)
        return QStringLiteral("No rules send on their own yet.");
    return QStringLiteral("No rules apply here.");
}

QString DecisionsViewModel::emptyTitle() const
{
    return filterSet() ? QStringLiteral("No rules match this filter")
                       : QStringLiteral("You haven't set any rules yet");
}

QString DecisionsViewModel::emptyText() const
{
    return filterSet() ? QStringLiteral("Every rule is filtered out right now.")
                       : QStringLiteral("Tell me when to act on your behalf and I'll handle the rest.");
}

bool DecisionsViewModel::emptyOffersAdd() const
{
    return !filterSet() && _state.mayManage;
}

QString DecisionsViewModel::capNotice() const
{
    return _state.list.value() && _state.list.value()->capped
        ? QStringLiteral("Showing your first %1 rules").arg(maxRules)
        : QString();
}

ContextualListContent DecisionsViewModel::snapshotContent() const
{
    ContextualListContent content;
    content.source = QStringLiteral("decisions.list");
    content.moduleId = QStringLiteral("decisions.list");
    content.title = QStringLiteral("Decisions");
    content.envelopeKey = QStringLiteral("decisions");
    content.emptySummary = QStringLiteral("No decisions yet.");
    const std::function<Json(const Decision&)> toJson = [](const Decision& rule) {
        Json tags = Json::array();
        for (const QString& tag : rule.boundTo)
            tags.push_back(tag.toStdString());
        return Json { { "id", rule.id.toStdString() }, { "condition", rule.condition.toStdString() },
            { "status", decision_enums::name(rule.status).toStdString() }, { "boundTo", tags } };
    };
    const std::function<std::optional<QString>(const QList<Decision>&)> summarize
        = [](const QList<Decision>& rules) -> std::optional<QString> {
        qsizetype active = 0;
        for (const Decision& rule : rules)
            active += rule.status == DecisionStatus::ACTIVE ? 1 : 0;
        if (active == rules.size())
            return QString::number(active) + QStringLiteral(" active");
        return QString::number(active) + QStringLiteral(" active, ") + QString::number(rules.size() - active)
            + QStringLiteral(" paused");
    };
    content.setItems(rules(), toJson, summarize);
    return content;
}
