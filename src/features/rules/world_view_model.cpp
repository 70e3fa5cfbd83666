#include "features/rules/world_view_model.h"

#include "base/async.h"

#include <QPointer>

WorldViewModel::WorldViewModel(RulesServices services, QObject* parent)
    : StateViewModel<WorldState>(parent)
    , _services(std::move(services))
{ }

void WorldViewModel::load(bool silent)
{
    runDetached(doLoad(silent));
}

QCoro::Task<> WorldViewModel::reload(bool silent)
{
    co_await doLoad(silent);
}

QCoro::Task<> WorldViewModel::doLoad(bool silent)
{
    WorldTrackingRepository repository(_services.http());
    QCoro::Task<QList<WorldPlatformCard>> task = repository.list();
    const Loadable<QList<WorldPlatformCard>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Could not load. Pull down to try again."); };
    const Loadable<QList<WorldPlatformCard>>::Changed changed = changedCallback();
    co_await _state.cards.run(
        this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

void WorldViewModel::toggle(const WorldPlatformCard& card)
{
    runDetached(toggleNow(card));
}

QCoro::Task<> WorldViewModel::toggleNow(WorldPlatformCard card)
{
    if (_state.busy.contains(card.platform))
        co_return;
    const bool active = card.state != WorldPlatformState::on;
    QStringList ids;
    for (const WorldPlatformWatch& watch : card.detail.watches) {
        if (!watch.streamId.isEmpty())
            ids << watch.streamId;
    }
    if (ids.isEmpty())
        co_return;
    const QString platform = card.platform;
    _state.busy.insert(platform);
    Q_EMIT changed();
    QPointer<WorldViewModel> self(this);
    WorldTrackingRepository repository(_services.http());
    bool allChanged = true;
    bool failed = false;
    try {
        // Every update starts at once; then each is awaited.
        std::vector<QCoro::Task<bool>> updates;
        for (const QString& id : ids)
            updates.push_back(repository.setStreamStatus(id, active));
        for (QCoro::Task<bool>& update : updates) {
            const bool ok = co_await std::move(update);
            allChanged = allChanged && ok;
        }
        if (!self)
            co_return;
        co_await doLoad(true);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        _services.presenter.error(
            QStringLiteral("I couldn't update this"), QStringLiteral("Please try again in a moment."));
    else if (!allChanged)
        _services.presenter.warning(QStringLiteral("I couldn't update everything"),
            QStringLiteral("Some of this may not have changed. Please check and try again."));
    _state.busy.remove(platform);
    Q_EMIT changed();
}

QString WorldViewModel::title(const WorldPlatformCard& card)
{
    if (card.state == WorldPlatformState::on && card.activeStreamCount > 0)
        return card.label + QStringLiteral(" (") + QString::number(card.activeStreamCount) + u')';
    return card.label;
}

QString WorldViewModel::statusLine(const WorldPlatformCard& card)
{
    if (card.state == WorldPlatformState::on)
        return QStringLiteral("Watching around the clock");
    if (card.streamCount < 1)
        return QStringLiteral("Nothing here yet — tell me what to watch");
    return QStringLiteral("Paused — not checking right now");
}

QList<WorldViewModel::Action> WorldViewModel::actions(const WorldPlatformCard& card) const
{
    if (_state.busy.contains(card.platform))
        return {};
    if (card.state == WorldPlatformState::on)
        return { Action::openDetail, Action::pause };
    if (card.streamCount < 1)
        return { Action::setUp };
    return { Action::openDetail, Action::resume };
}

QString WorldViewModel::tooltip(Action action)
{
    switch (action) {
    case Action::openDetail:
        return QStringLiteral("How I keep an eye on this");
    case Action::setUp:
        return QStringLiteral("Set this up");
    case Action::pause:
        return QStringLiteral("Pause watching here");
    case Action::resume:
        return QStringLiteral("Resume watching here");
    }
    return {};
}

QString WorldViewModel::filterLabel(RuleFilter filter)
{
    switch (filter) {
    case RuleFilter::all:
        return QStringLiteral("All rules");
    case RuleFilter::filtersOut:
        return QStringLiteral("Filters out");
    case RuleFilter::acts:
        return QStringLiteral("Decides & acts");
    }
    return {};
}

QList<BoundDecisionSummary> WorldViewModel::displayedRules(
    const QList<BoundDecisionSummary>& rules, RuleFilter filter, const QString& search)
{
    const QString query = search.trimmed().toLower();
    QList<BoundDecisionSummary> out;
    for (const BoundDecisionSummary& rule : rules) {
        if (filter == RuleFilter::filtersOut && rule.filtersOut != true)
            continue;
        if (filter == RuleFilter::acts && rule.filtersOut != false)
            continue;
        if (!query.isEmpty() && !rule.summary.toLower().contains(query))
            continue;
        out << rule;
    }
    return out;
}
