#include "navigation/router_trail.h"

RouterTrail::RouterTrail(Rules rules)
    : _rules(std::move(rules))
{ }

void RouterTrail::record(const QString& location, NavigationStep step)
{
    if (location.isEmpty() || (_rules.passing && _rules.passing(location)))
        return;
    if (_rules.startsAfresh && _rules.startsAfresh(location)) {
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

void RouterTrail::restart(const QString& location)
{
    _entries.clear();
    record(location, NavigationStep::go);
}

std::optional<QString> RouterTrail::previous() const
{
    if (_entries.size() < 2)
        return std::nullopt;
    return _entries.at(_entries.size() - 2);
}
