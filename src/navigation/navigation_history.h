#pragma once

#include "navigation/router.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The process-wide trail of visited locations (at most `maxEntries`, oldest
// first) behind every back control. A go or a push adds the location; a pop
// drops the page that left (a form closed after its save is gone, so Back
// never reopens it); a replace and a redirect on refresh take the place of
// the last entry. Reset locations ("/login", "/switching", "/onboarding",
// "/collect-email" and what lies below them) empty it.
class NavigationHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 50;

    static NavigationHistory& instance();

    // Detaches from an earlier router, records `router`'s current location and
    // follows its location changes.
    void attach(Router* router);
    // The back step of a page without one of its own, whatever asked for it
    // (the top bar's arrow, a page's own arrow, Alt+Left, the Back key, the
    // mouse's back button): a page stacked over the one it was opened from
    // leaves it (pop); else the previous location of the trail; else
    // `fallback`, unless that is where the router already is. Nothing when
    // there is no router.
    void stepBack(Router* router, const QString& fallback);
    // Whether stepBack() has a page to go to other than `fallback`.
    bool canStepBack(const Router* router) const;
    std::optional<QString> previousLocation() const;
    int entryCount() const { return static_cast<int>(_entries.size()); }
    QStringList locations() const;

    // Records `location` as the router reports it after `step` (tests;
    // attach() calls it).
    void record(const QString& location, NavigationStep step = NavigationStep::go);
    static bool isResetLocation(const QString& location);
    // Locations walked past without a mark on the trail: neither recorded
    // nor emptying it, so the page they were opened from is still the last
    // entry when they lead back to it (an onboarding rehearsal started from
    // the setup lab). None by default.
    using Passing = std::function<bool(const QString& location)>;
    void setPassing(Passing passing);

    // A fresh history (tests).
    void resetForTesting();

private:
    NavigationHistory() = default;
    void detach();

    QStringList _entries;
    Passing _passing;
    QPointer<Router> _router;
    QMetaObject::Connection _connection;
};
