#include "navigation/navigation_history.h"

#include "navigation/route_location.h"
#include "navigation/router.h"

NavigationHistory& NavigationHistory::instance()
{
    static NavigationHistory* history = new NavigationHistory;
    return *history;
}

void NavigationHistory::attach(Router* router)
{
    detach();
    _router = router;
    if (!router)
        return;
    router->setTrail([this] { return previousLocation(); });
    record(router->currentLocation());
    _connection = connect(router, &Router::locationChanged, this, [this](const QString&) {
        if (_router)
            record(_router->currentLocation(), _router->lastStep());
    });
}

void NavigationHistory::detach()
{
    if (_connection)
        disconnect(_connection);
    _connection = {};
    if (_router)
        _router->setTrail({});
    _router = nullptr;
    _entries.clear();
}

void NavigationHistory::setPassing(Passing passing)
{
    _passing = std::move(passing);
}

bool NavigationHistory::isResetLocation(const QString& location)
{
    const QString path = route_location::split(location).path;
    for (const char* reset : { "/login", "/switching", "/onboarding", "/collect-email" }) {
        const QLatin1String prefix(reset);
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

void NavigationHistory::record(const QString& location, NavigationStep step)
{
    if (location.isEmpty() || (_passing && _passing(location)))
        return;
    if (isResetLocation(location)) {
        _entries.clear();
        return;
    }
    switch (step) {
    case NavigationStep::pop: {
        // The page that left is gone from the trail, and so is what lies
        // above the place it returned to when that is on the trail (a form
        // closed after its save never comes back on Back); a page left for
        // its fallback location is a step of its own.
        if (!_entries.isEmpty() && _entries.constLast() != location)
            _entries.removeLast();
        const qsizetype at = _entries.lastIndexOf(location);
        if (at >= 0) {
            _entries.resize(at + 1);
            return;
        }
        break;
    }
    case NavigationStep::replace:
    case NavigationStep::refresh:
        // Takes the place of the last entry: a redirect or a replacement is
        // never a step of its own.
        if (!_entries.isEmpty())
            _entries.removeLast();
        if (!_entries.isEmpty() && _entries.constLast() == location)
            return;
        break;
    case NavigationStep::go:
    case NavigationStep::push:
        if (!_entries.isEmpty() && _entries.constLast() == location)
            return;
        break;
    }
    _entries.append(location);
    if (_entries.size() > maxEntries)
        _entries.removeFirst();
}

void NavigationHistory::stepBack(Router* router, const QString& fallback)
{
    if (router)
        router->backOr(fallback);
}

bool NavigationHistory::canStepBack(const Router* router) const
{
    return router && router->canGoBack();
}

std::optional<QString> NavigationHistory::previousLocation() const
{
    if (_entries.size() < 2)
        return std::nullopt;
    return _entries.at(_entries.size() - 2);
}

QStringList NavigationHistory::locations() const
{
    return _entries;
}

void NavigationHistory::resetForTesting()
{
    detach();
}
