#pragma once

#include "navigation/navigation_step.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The trail of visited locations behind a router's Back (at most
// `maxEntries`, oldest first), written by the router as each step
// completes. A go or a push adds the location; a pop drops the page that
// left (a form closed after its save is gone, so Back never reopens it); a
// replace and a redirect on refresh take the place of the last entry.
// Locations the rules name as fresh starts (the sign-in page, say) empty
// it; locations they name as passing are walked past without a mark.
class RouterTrail {
public:
    static constexpr int maxEntries = 50;

    struct Rules {
        // Locations that empty the trail (nothing lies behind them).
        std::function<bool(const QString& location)> startsAfresh;
        // Locations walked past without a mark on the trail: neither
        // recorded nor emptying it, so the page they were opened from is
        // still the last entry when they lead back to it.
        std::function<bool(const QString& location)> passing;
    };

    explicit RouterTrail(Rules rules = {});

    // Takes in `location`, where the router is after `step`.
    void record(const QString& location, NavigationStep step);
    // Empties the trail, then records `location` as a go.
    void restart(const QString& location);

    // The location before the last one, if any.
    std::optional<QString> previous() const;
    const QStringList& locations() const { return _entries; }

private:
    Rules _rules;
    QStringList _entries;
};
