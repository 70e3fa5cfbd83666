#include "navigation/navigation_history.h"

#include "base/after_frame.h"
#include "navigation/route_location.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"

#include <QStringList>

#include <algorithm>
#include <utility>

void ShellDepthObserver::routePushed()
{
    ++_depth;
}

void ShellDepthObserver::routePopped()
{
    if (_depth > 0)
        --_depth;
}

void ShellDepthObserver::routeRemoved()
{
    routePopped();
}

void ShellDepthObserver::routeReplaced(bool hadOldRoute)
{
    if (hadOldRoute)
        routePopped();
    ++_depth;
}

void ShellDepthObserver::observe(RouterNavigator* navigator)
{
    if (!navigator)
        return;
    connect(navigator, &RouterNavigator::pagePushed, this, [this](QWidget*) { routePushed(); });
    connect(navigator, &RouterNavigator::pagePopped, this, [this](QWidget*) { routePopped(); });
    connect(navigator, &RouterNavigator::pageRemoved, this, [this](QWidget*) { routeRemoved(); });
    connect(navigator, &RouterNavigator::pageReplaced, this,
        [this](QWidget* oldPage, QWidget*) { routeReplaced(oldPage != nullptr); });
}

NavigationHistory::NavigationHistory()
{
    _backWatch.setInterval(backWatchIntervalMs);
    connect(&_backWatch, &QTimer::timeout, this, &NavigationHistory::watchBackStep);
}

NavigationHistory& NavigationHistory::instance()
{
    static NavigationHistory* history = new NavigationHistory;
    return *history;
}

ShellDepthObserver& NavigationHistory::shellDepthObserver()
{
    static ShellDepthObserver* observer = new ShellDepthObserver;
    return *observer;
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
    _goingBack = false;
    _backWatch.stop();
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
    if (location.isEmpty())
        return;
    if (isResetLocation(location)) {
        _entries.clear();
        _goingBack = false;
        return;
    }
    const bool wasGoingBack = std::exchange(_goingBack, false);
    const auto previousIs = [this](const QString& at) {
        return _entries.size() >= 2 && _entries[_entries.size() - 2]->location == at;
    };
    switch (step) {
    case NavigationStep::pop: {
        // The page that left is gone from the trail, and so is what lies
        // above the place it returned to when that is on the trail (a form
        // closed after its save never comes back on Back); a page left for
        // its fallback location is a step of its own.
        if (!_entries.empty() && _entries.back()->location != location)
            _entries.pop_back();
        const auto at = std::find_if(_entries.rbegin(), _entries.rend(),
            [&location](const std::shared_ptr<Entry>& entry) { return entry->location == location; });
        if (at != _entries.rend()) {
            _entries.erase(at.base(), _entries.end());
            stamp();
            return;
        }
        break;
    }
    case NavigationStep::replace:
    case NavigationStep::refresh:
        // Takes the place of the last entry: a redirect or a replacement is
        // never a step of its own.
        if (!_entries.empty())
            _entries.pop_back();
        if (!_entries.empty() && _entries.back()->location == location) {
            stamp();
            return;
        }
        break;
    case NavigationStep::go:
    case NavigationStep::push:
        if (!_entries.empty() && _entries.back()->location == location)
            return;
        if (wasGoingBack && previousIs(location)) {
            _entries.pop_back();
            stamp();
            return;
        }
        break;
    }
    _entries.push_back(std::make_shared<Entry>(Entry { location, std::nullopt }));
    if (_entries.size() > static_cast<size_t>(maxEntries))
        _entries.erase(_entries.begin());
    stamp();
}

void NavigationHistory::stamp()
{
    std::weak_ptr<Entry> entry = _entries.back();
    afterFrame(this, [this, entry] {
        auto last = entry.lock();
        if (last && !_entries.empty() && _entries.back() == last)
            last->shellDepth = shellDepthObserver().depth();
    });
}

void NavigationHistory::goBack()
{
    const std::optional<QString> previous = previousLocation();
    if (!_router || !previous)
        return;
    _goingBack = true;
    _router->go(*previous);
    // Landed: record() has taken the flag down. Otherwise a leave check is
    // asking, or the go waits behind the router's current step; once neither
    // holds, a flag still up means the go was dropped (the page said no), and
    // the next location is an ordinary one, not this back step.
    if (_goingBack)
        _backWatch.start();
}

void NavigationHistory::watchBackStep()
{
    if (_goingBack && _router && _router->isAskingToLeave())
        return;
    _goingBack = false;
    _backWatch.stop();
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
    return _entries[_entries.size() - 2]->location;
}

bool NavigationHistory::hasOverlayOnTop()
{
    if (_entries.empty() || !_entries.back()->shellDepth)
        return false;
    const int depth = shellDepthObserver().depth();
    std::optional<int>& stamped = _entries.back()->shellDepth;
    if (depth < *stamped) {
        stamped = depth;
        return false;
    }
    return *stamped < depth;
}

QStringList NavigationHistory::locations() const
{
    QStringList list;
    for (const auto& entry : _entries)
        list << entry->location;
    return list;
}

void NavigationHistory::resetForTesting()
{
    detach();
    shellDepthObserver().resetForTesting();
}
