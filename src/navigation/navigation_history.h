#pragma once

#include "navigation/router.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class RouterNavigator;
class QWidget;

// Counts the routes of the shell navigator as its observer notifications
// report them; never below 0.
class ShellDepthObserver : public QObject {
    Q_OBJECT
public:
    int depth() const { return _depth; }

    void routePushed();
    void routePopped();
    void routeRemoved();
    void routeReplaced(bool hadOldRoute);

    // Follows `navigator`'s page notifications (until either is gone).
    void observe(RouterNavigator* navigator);
    void resetForTesting() { _depth = 0; }

private:
    int _depth = 0;
};

// The process-wide trail of visited locations (at most `maxEntries`, oldest
// first) behind every back control. A go or a push adds the location; a pop
// drops the page that left (a form closed after its save is gone, so Back
// never reopens it); a replace and a redirect on refresh take the place of
// the last entry. Reset locations ("/login", "/switching", "/onboarding",
// "/collect-email" and what lies below them) empty it. Each entry is stamped,
// after the frame in which it was recorded, with the shell navigator's depth,
// so that hasOverlayOnTop() can tell whether something was pushed over the
// page since.
class NavigationHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 50;

    static NavigationHistory& instance();
    static ShellDepthObserver& shellDepthObserver();

    // Detaches from an earlier router, records `router`'s current location and
    // follows its location changes.
    void attach(Router* router);
    // Goes to the previous location; the step back is dropped when the
    // page's leave check says no (the trail stays as it was).
    void goBack();
    // The back step of a page without one of its own, whatever asked for it
    // (the top bar's arrow, a page's own arrow, Alt+Left, the Back key, the
    // mouse's back button): a page stacked over the one it was opened from
    // leaves it (pop); else the previous location of the trail; else
    // `fallback`, unless that is where the router already is. Nothing when
    // there is no router.
    void stepBack(Router* router, const QString& fallback);
    // Whether stepBack() has a page to go to other than `fallback`.
    bool canStepBack(const Router* router) const;
    // Whether a goBack() is still on its way (its leave check asking).
    bool isGoingBack() const { return _goingBack; }
    std::optional<QString> previousLocation() const;
    bool hasOverlayOnTop();
    int entryCount() const { return static_cast<int>(_entries.size()); }
    QStringList locations() const;

    // Records `location` as the router reports it after `step` (tests;
    // attach() calls it).
    void record(const QString& location, NavigationStep step = NavigationStep::go);
    static bool isResetLocation(const QString& location);

    // A fresh history and observer (tests).
    void resetForTesting();

private:
    struct Entry {
        QString location;
        std::optional<int> shellDepth;
    };
    static constexpr int backWatchIntervalMs = 16;
    NavigationHistory();
    void detach();
    void watchBackStep();
    void stamp();

    std::vector<std::shared_ptr<Entry>> _entries;
    bool _goingBack = false;
    QTimer _backWatch;
    QPointer<Router> _router;
    QMetaObject::Connection _connection;
};
