#pragma once

#include "navigation/navigation_step.h"
#include "navigation/page_transition.h"
#include "navigation/route.h"
#include "navigation/route_extra.h"
#include "navigation/route_state.h"
#include "navigation/router_trail.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class RouterNavigator;

struct RouterOptions {
    // Where the router starts; resolved (redirects included) and built by the
    // constructor, so the router has a current location as soon as it exists.
    QString initialLocation = QStringLiteral("/");
    // The route table, matched in this order.
    std::vector<Route> routes;
    // The global redirect: runs first for every navigation and every refresh,
    // before the route-level redirects; returns the location to go to instead,
    // or none (or "" or the same location) to stay. An unmatched location is
    // handed to it too, with an empty fullPath.
    Route::Redirect redirect;
    // The page for a location that cannot be shown (RouteState::error says
    // why); without one the router shows a plain "Page not found" page.
    Route::Builder errorBuilder;
    // Redirects followed for one navigation before the error page is shown
    // instead. A redirect back to a location already visited in the same
    // navigation is a loop and shows the error page at once.
    int redirectLimit = 10;
    // The transition of routes that do not name one.
    PageTransition defaultTransition;
    // The trail of visited locations behind back() and backOr(), with its
    // rules (see RouterTrail); none: Back leads to the page under the top
    // page, else to the fallback.
    std::optional<RouterTrail::Rules> trail;
    // Where back() leads when nothing lies behind the page (the home of the
    // person signed in); none: back() then stays.
    std::function<QString()> home;
};

// The application's router: maps locations to stacks of pages.
//
// - go(location) replaces the stack with the pages of the location's matched
//   chain (a shell route's pages go to its nested navigator); pages whose
//   route and page key are unchanged are kept (see Route::pageKey).
// - push(location) stacks the location's page on top (on the shell's
//   navigator when the location belongs to the shell on screen) and
//   completes, with the value passed to pop(), once that page has left the
//   stack; with an empty value when it left otherwise (go, replace, a
//   redirect, the router's end). Completion is delivered on the event-loop
//   turn after the page left.
// - pop(value) removes the visible top page (no redirect runs: the page below
//   was allowed when it was shown; refresh() re-checks); canPop() tells
//   whether there is one to go back from.
// - Locations that match no route show the error page; they are never acted
//   on otherwise. Locations from outside (server links, assistant replies)
//   should be checked with canMatch() first.
// - refresh() re-runs the redirects for the current location and goes to the
//   result when it differs (connect a sign-in notifier with refreshOn()).
//
// Leave checks: a page (or a widget inside it) may register an asynchronous
// "may I leave?" check with setLeaveCheck(). A go, replace or pop that would
// take that page off its stack (a push over it keeps it and is not asked)
// runs the check first and is dropped when the answer is no; on yes the
// navigation runs as asked, after the answer. One check runs at a time: a
// navigation that needs a check while one runs is dropped. Navigation made
// inside runUnasked() (the page leaving itself after its own question) is
// not asked. When the checked page goes away mid-question, the question is
// over: its late answer is ignored and the navigation that waited is
// dropped. refresh() (the sign-in redirects) never asks.
//
// The trail (RouterOptions::trail): the router writes each location it
// reaches into its trail, with the kind of step that reached it, before it
// emits locationChanged(); back(), backOr(), canGoBack() and
// backLocation() read it. Nothing else writes it.
//
// A navigation call changes the stacks before it returns, except one made
// while the router is resolving or building (from a builder, a redirect or a
// slot of the router's signals): that one is queued and runs, in order, right
// after the current one. Everything runs on the UI thread.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(RouterOptions options, QObject* parent = nullptr);
    ~Router() override;

    // The widget showing the root stack; place it in the window. Deleted with
    // the router while it has no parent widget.
    RouterNavigator* rootNavigator() const;
    // The nested navigator of a shell route by its navigatorKey (the topmost
    // when the shell is on the stack more than once), else null.
    RouterNavigator* navigator(const QString& key) const;
    // The router whose navigator shows `widget`, or null.
    static Router* of(const QWidget* widget);

    void go(const QString& location, RouteExtra extra = {});
    QCoro::Task<std::any> push(const QString& location, RouteExtra extra = {});
    // Stacks a page that has no location of its own (the current location does
    // not change) on `navigator` (this router's; default: the navigator of the
    // visible page). Takes ownership of `page`.
    QCoro::Task<std::any> pushPage(QWidget* page, RouterNavigator* navigator = nullptr);
    // Takes the visible top page off (its push completes empty) and stacks the
    // location's page in one step; a go() when there is nothing to pop.
    void replace(const QString& location, RouteExtra extra = {});
    // Removes the visible top page, handing `result` to its push(). Does nothing
    // when nothing can be popped.
    void pop(std::any result = {});
    bool canPop() const;
    // Leaves the visible top page for the page it was opened from: the page
    // it was pushed over (handing it `result`); else the previous location
    // of the trail; else, for a router without a trail, the page below it;
    // else `fallback` (nothing when the router is there already). Never a
    // parent page of the location's own chain that was not opened. Either
    // way the page is left, not a step on: lastStep() reads pop.
    void backOr(const QString& fallback, std::any result = {});
    // The back step of a page without one of its own, whatever asked for it
    // (the top bar's arrow, a page's own arrow, Alt+Left, the Back key, the
    // mouse's back button): backOr() with the home as the fallback.
    void back(std::any result = {});
    // Whether Back has a page to go to other than the fallback: the top page
    // was pushed over another, or the trail holds a previous location.
    bool canGoBack() const;
    // The location that page has, when canGoBack().
    std::optional<QString> backLocation() const;
    // The trail this router keeps (see RouterOptions::trail), else null.
    const RouterTrail* trail() const;
    // Starts the trail afresh at the current location: nothing lies behind it.
    void restartTrail();

    QString currentLocation() const;
    // The state of the visible top page (for a location-less page: the state
    // of the page it was pushed over).
    RouteState currentState() const;
    // The state a page on one of this router's stacks was built with.
    std::optional<RouteState> stateOf(const QWidget* page) const;

    // Whether `location` matches a route (redirects are not run).
    bool canMatch(const QString& location) const;
    // The state `location` would get from matching alone; none when unmatched.
    std::optional<RouteState> match(const QString& location) const;

    void setTransitionHook(PageTransitionHook hook);

    // True when the page may leave; its own state decides (a dialog may ask).
    using LeaveCheck = std::function<QCoro::Task<bool>()>;
    // Registers `check` for `page` (replacing its previous one); an empty
    // check removes it. Dropped by itself when `page` is deleted.
    void setLeaveCheck(QWidget* page, LeaveCheck check);
    // Runs `navigation` (calls of this router's go, replace, pop) without
    // asking any leave check.
    void runUnasked(const std::function<void()>& navigation);
    // Whether a leave check is waiting for its answer.
    bool isAskingToLeave() const;
    // The kind of the navigation that last changed the location (read it
    // from locationChanged()).
    NavigationStep lastStep() const;
    // Whether the visible top page was stacked over the page below it (by
    // push, replace or pushPage), so that pop() shows the page it was
    // opened from; false for the parent pages of a location's own chain.
    bool topWasPushed() const;

    // Every emission of `signal` re-runs the redirects (refresh()).
    template<typename Sender, typename Signal>
    QMetaObject::Connection refreshOn(const Sender* sender, Signal signal)
    {
        return connect(sender, signal, this, &Router::refresh);
    }

public Q_SLOTS:
    void refresh();

Q_SIGNALS:
    // The current location changed (after the stacks have been updated).
    void locationChanged(const QString& location);
    // Any stack changed (pages added, removed or reused with a new state).
    void stackChanged();

private:
    void goAs(NavigationStep step, const QString& location, RouteExtra extra);

    struct Impl;
    std::unique_ptr<Impl> _d;
};

// The process-wide router reference: the application root publishes its
// router here; holds no ownership and reads null once the router is gone.
Router* appRouter();
void setAppRouter(Router* router);

// The router whose navigator shows `widget` (which may be null), else the
// application's router; null when there is neither.
Router* routerFor(const QWidget* widget);

// `router`'s push(location, extra); with no router (null), an empty result at
// once. The caller picks the router (routerFor, appRouter, Router::of).
QCoro::Task<std::any> pushOn(Router* router, QString location, RouteExtra extra = {});
