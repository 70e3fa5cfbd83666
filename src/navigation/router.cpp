#include "navigation/router.h"

#include "base/debug_print.h"
#include "navigation/router_leave_checks.h"
#include "navigation/router_navigator.h"
#include "navigation/router_pages.h"
#include "navigation/router_redirects.h"
#include "navigation/router_run_queue.h"
#include "navigation/router_stacks.h"

#include <QPointer>

#include <tuple>
#include <utility>

using router_detail::Change;
using router_detail::complete;
using router_detail::CompletionPtr;
using router_detail::Entry;
using router_detail::Removal;
using router_detail::Resolution;
using router_detail::Stack;
using router_detail::Transaction;

namespace {

QPointer<Router>& appRouterSlot()
{
    static QPointer<Router> router;
    return router;
}

} // namespace

// The router's parts, each doing one thing: the redirects resolve a
// location, the page builder makes the pages it asks for, the stacks hold
// them, the leave checks may hold a navigation back, the run queue runs one
// navigation at a time, and the trail remembers where Back leads. The
// operations below tie them together.
struct Router::Impl {
    Impl(Router* router, RouterOptions& options)
        : q(router)
        , redirects(std::move(options.routes), std::move(options.redirect), options.redirectLimit)
        , pages(router, std::move(options.errorBuilder), options.defaultTransition)
        , leaveChecks(router, [this](const QWidget* page) { return stacks.onStacks(page); })
        , queue(router_detail::RunQueue::Hooks {
              [this] { starting(); }, [this](NavigationStep step) { return finished(step); } })
        , home(std::move(options.home))
    {
        if (options.trail)
            trail.emplace(std::move(*options.trail));
    }

    Router* q;
    router_detail::Redirects redirects;
    router_detail::PageBuilder pages;
    router_detail::Stacks stacks;
    router_detail::LeaveChecks leaveChecks;
    router_detail::RunQueue queue;
    std::optional<RouterTrail> trail;
    std::function<QString()> home;
    // The kind of the last navigation that changed the location.
    NavigationStep lastStep = NavigationStep::go;
    // The location before the navigation running now.
    QString before;

    void starting()
    {
        before = stacks.currentLocation();
        stacks.touched = false;
    }

    // Tells what the navigation changed; the trail takes the new location
    // before anyone hears of it. False when a slot deleted the router.
    bool finished(NavigationStep step)
    {
        QPointer<Router> guard(q);
        if (stacks.touched) {
            Q_EMIT q->stackChanged();
            if (!guard)
                return false;
        }
        const QString after = stacks.currentLocation();
        if (after != before) {
            lastStep = step;
            if (trail)
                trail->record(after, step);
            Q_EMIT q->locationChanged(after);
            if (!guard)
                return false;
        }
        return true;
    }

    Resolution resolve(const QString& location, const RouteExtra& extra) const
    {
        return redirects.resolve(location, extra);
    }

    // The pages a go to `resolution` takes off.
    std::vector<QWidget*> goLeavers(const Resolution& resolution) const
    {
        std::vector<router_detail::PlanItem> items;
        QString failure;
        try {
            items = pages.plan(resolution, &failure);
        } catch (...) {
            items.clear();
        }
        return stacks.goLeavers(items);
    }

    // The pages a replace takes off: the top page, else (nothing to pop:
    // it goes) what a go takes off.
    std::vector<QWidget*> replaceLeavers(const Resolution& resolution) const
    {
        const bool popping = stacks.popTarget().first != nullptr;
        return popping ? stacks.popLeavers() : goLeavers(resolution);
    }

    // The state of `entry` as the page on top: its build state, or for a parent
    // page uncovered by a pop, the state of its own matched location.
    RouteState stateOfTop(const Entry& entry) const
    {
        if (entry.location == entry.state.location || entry.error || entry.anonymous)
            return entry.state;
        RouteState state = redirects.stateFor(entry.location, redirects.match(entry.location), {});
        state.pageKey = entry.state.pageKey;
        return state;
    }

    // The location a pop would show: the page under the top one.
    std::optional<QString> popLocation() const
    {
        const auto [stack, entry] = stacks.popTarget();
        if (!stack)
            return std::nullopt;
        const Entry& below = *stack->entries[stack->entries.size() - 2];
        const Entry* shown = below.nested ? router_detail::deepestTop(*below.nested) : nullptr;
        return shown ? shown->location : below.location;
    }

    std::optional<QString> trailBack() const
    {
        std::optional<QString> previous = trail ? trail->previous() : std::nullopt;
        if (previous && (previous->isEmpty() || *previous == stacks.currentLocation()))
            return std::nullopt;
        return previous;
    }

    bool topWasPushed() const
    {
        const auto [stack, entry] = stacks.popTarget();
        return entry && entry->pushed;
    }

    // --- operations --------------------------------------------------------------------

    static Resolution failedBuild(const Resolution& resolution, const QString& failure)
    {
        return router_detail::Redirects::failed(
            resolution.state, failure.isEmpty() ? QStringLiteral("Nothing to show") : failure);
    }

    void doGo(const Resolution& resolution)
    {
        Transaction tx;
        if (!pages.buildGo(stacks.root, resolution, tx)) {
            tx.rollback();
            Transaction errorTx;
            pages.buildGo(stacks.root, failedBuild(resolution, tx.failure), errorTx);
            stacks.apply(errorTx);
            return;
        }
        stacks.apply(tx);
    }

    void doPush(const Resolution& resolution, CompletionPtr completion, bool replacing)
    {
        if (resolution.refused) {
            // The page asked for is never shown: its push is over at once, and
            // the page given instead leaves the current one rather than
            // stacking on it (Back does not lead to where the refusal began).
            complete(completion, {});
            completion = nullptr;
            replacing = true;
            queue.setStep(NavigationStep::replace);
        }
        Stack* removingStack = nullptr;
        Entry* removing = nullptr;
        if (replacing) {
            std::tie(removingStack, removing) = stacks.popTarget();
            if (!removing) {
                doGo(resolution);
                complete(completion, {});
                return;
            }
        }
        Transaction tx;
        if (!pages.buildPush(stacks.root, resolution, completion, removingStack, removing, tx)) {
            tx.rollback();
            Transaction errorTx;
            pages.buildPush(stacks.root, failedBuild(resolution, tx.failure), completion, removingStack,
                removing, errorTx);
            stacks.apply(errorTx);
            return;
        }
        stacks.apply(tx);
    }

    void doPop(std::any value)
    {
        auto [stack, entry] = stacks.popTarget();
        if (!stack) {
            debugPrint(QStringLiteral("[Router] Nothing to pop"));
            return;
        }
        Transaction tx;
        tx.popValue = std::move(value);
        Change change;
        change.stack = stack;
        change.keep = stack->entries.size() - 1;
        change.removal = Removal::popped;
        tx.changes.push_back(std::move(change));
        stacks.apply(tx);
    }

    void doPushPage(QPointer<QWidget> page, QPointer<RouterNavigator> navigator, bool navigatorGiven,
        const CompletionPtr& completion)
    {
        if (!page) {
            complete(completion, {});
            return;
        }
        Stack* stack = nullptr;
        if (navigatorGiven)
            stack = navigator ? stacks.findStack(navigator) : nullptr;
        else
            stack = stacks.topChain().back();
        if (!stack || !stack->navigator) {
            debugPrint(QStringLiteral("[Router] pushPage: the navigator is not on this router's stacks"));
            page->deleteLater();
            complete(completion, {});
            return;
        }
        auto entry = std::make_unique<Entry>();
        entry->anonymous = true;
        entry->pushed = true;
        entry->page = page;
        entry->completion = completion;
        entry->transition = pages.defaultTransition();
        if (const Entry* below = router_detail::deepestTop(*stack)) {
            entry->state = stateOfTop(*below);
            entry->location = below->location;
        }
        Transaction tx;
        Change change;
        change.stack = stack;
        change.keep = stack->entries.size();
        change.add.push_back(std::move(entry));
        tx.changes.push_back(std::move(change));
        stacks.apply(tx);
    }

    void doRefresh()
    {
        const Entry* top = router_detail::deepestTop(stacks.root);
        if (!top)
            return;
        const RouteState current = stateOfTop(*top);
        Resolution resolution = resolve(current.location, current.extra);
        if (resolution.state.location == current.location && resolution.error == !current.error.isEmpty())
            return;
        doGo(resolution);
    }
};

Router::Router(RouterOptions options, QObject* parent)
    : QObject(parent)
{
    const QString initialLocation = options.initialLocation;
    _d = std::make_unique<Impl>(this, options);
    _d->stacks.root.navigator = new RouterNavigator(this, QString());
    Impl* d = _d.get();
    d->queue.run(NavigationStep::go, [d, initialLocation] { d->doGo(d->resolve(initialLocation, {})); });
}

Router::~Router()
{
    _d->queue.clear();
    _d->stacks.completeEverything();
    if (_d->stacks.root.navigator && !_d->stacks.root.navigator->parentWidget())
        delete _d->stacks.root.navigator.data();
}

RouterNavigator* Router::rootNavigator() const
{
    return _d->stacks.root.navigator;
}

RouterNavigator* Router::navigator(const QString& key) const
{
    return _d->stacks.findNavigator(key);
}

Router* Router::of(const QWidget* widget)
{
    RouterNavigator* navigator = RouterNavigator::of(widget);
    return navigator ? navigator->router() : nullptr;
}

void Router::go(const QString& location, RouteExtra extra)
{
    goAs(NavigationStep::go, location, std::move(extra));
}

void Router::goAs(NavigationStep step, const QString& location, RouteExtra extra)
{
    Impl* d = _d.get();
    const bool ask = !d->leaveChecks.unasked();
    d->queue.run(step, [d, step, location, extra, ask] {
        Resolution resolution = d->resolve(location, extra);
        if (ask && d->leaveChecks.any()) {
            auto retry = [d, step, location, extra] {
                d->queue.run(step, [d, location, extra] { d->doGo(d->resolve(location, extra)); });
            };
            if (d->leaveChecks.hold(d->goLeavers(resolution), retry))
                return;
        }
        d->doGo(resolution);
    });
}

QCoro::Task<std::any> Router::push(const QString& location, RouteExtra extra)
{
    auto completion = std::make_shared<router_detail::Completion>();
    Impl* d = _d.get();
    const bool ask = !d->leaveChecks.unasked();
    d->queue.run(NavigationStep::push, [d, location, extra, completion, ask] {
        Resolution resolution = d->resolve(location, extra);
        // A refused push takes the visible page off: that page is asked first.
        if (resolution.refused && ask && d->leaveChecks.any()) {
            auto retry = [d, location, extra, completion] {
                d->queue.run(NavigationStep::push, [d, location, extra, completion] {
                    d->doPush(d->resolve(location, extra), completion, false);
                });
            };
            if (d->leaveChecks.hold(d->replaceLeavers(resolution), retry)) {
                complete(completion, {});
                return;
            }
        }
        d->doPush(resolution, completion, false);
    });
    return router_detail::awaitCompletion(std::move(completion));
}

QCoro::Task<std::any> Router::pushPage(QWidget* page, RouterNavigator* navigator)
{
    auto completion = std::make_shared<router_detail::Completion>();
    Impl* d = _d.get();
    QPointer<QWidget> pageGuard(page);
    QPointer<RouterNavigator> navigatorGuard(navigator);
    const bool navigatorGiven = navigator != nullptr;
    d->queue.run(NavigationStep::push, [d, pageGuard, navigatorGuard, navigatorGiven, completion] {
        d->doPushPage(pageGuard, navigatorGuard, navigatorGiven, completion);
    });
    return router_detail::awaitCompletion(std::move(completion));
}

void Router::replace(const QString& location, RouteExtra extra)
{
    Impl* d = _d.get();
    const bool ask = !d->leaveChecks.unasked();
    d->queue.run(NavigationStep::replace, [d, location, extra, ask] {
        Resolution resolution = d->resolve(location, extra);
        if (ask && d->leaveChecks.any()) {
            auto retry = [d, location, extra] {
                d->queue.run(NavigationStep::replace,
                    [d, location, extra] { d->doPush(d->resolve(location, extra), nullptr, true); });
            };
            if (d->leaveChecks.hold(d->replaceLeavers(resolution), retry))
                return;
        }
        d->doPush(resolution, nullptr, true);
    });
}

void Router::pop(std::any result)
{
    Impl* d = _d.get();
    auto value = std::make_shared<std::any>(std::move(result));
    const bool ask = !d->leaveChecks.unasked();
    d->queue.run(NavigationStep::pop, [d, value, ask] {
        if (ask && d->leaveChecks.any()) {
            auto retry = [d, value] {
                d->queue.run(NavigationStep::pop, [d, value] { d->doPop(std::move(*value)); });
            };
            if (d->leaveChecks.hold(d->stacks.popLeavers(), retry))
                return;
        }
        d->doPop(std::move(*value));
    });
}

void Router::setLeaveCheck(QWidget* page, LeaveCheck check)
{
    _d->leaveChecks.set(page, std::move(check));
}

void Router::runUnasked(const std::function<void()>& navigation)
{
    _d->leaveChecks.runUnasked(navigation);
}

bool Router::isAskingToLeave() const
{
    return _d->leaveChecks.asking();
}

NavigationStep Router::lastStep() const
{
    return _d->lastStep;
}

bool Router::topWasPushed() const
{
    return _d->topWasPushed();
}

bool Router::canPop() const
{
    return _d->stacks.popTarget().first != nullptr;
}

bool Router::canGoBack() const
{
    return _d->topWasPushed() || _d->trailBack().has_value();
}

std::optional<QString> Router::backLocation() const
{
    if (_d->topWasPushed())
        return _d->popLocation();
    return _d->trailBack();
}

const RouterTrail* Router::trail() const
{
    return _d->trail ? &*_d->trail : nullptr;
}

void Router::restartTrail()
{
    if (_d->trail)
        _d->trail->restart(currentLocation());
}

void Router::backOr(const QString& fallback, std::any result)
{
    if (_d->topWasPushed()) {
        pop(std::move(result));
        return;
    }
    if (const std::optional<QString> previous = _d->trailBack()) {
        goAs(NavigationStep::pop, *previous, {});
        return;
    }
    // Without a trail (a router of its own), the page below it, as before.
    if (!_d->trail && canPop()) {
        pop(std::move(result));
        return;
    }
    if (!fallback.isEmpty() && fallback != currentLocation())
        goAs(NavigationStep::pop, fallback, {});
}

void Router::back(std::any result)
{
    backOr(_d->home ? _d->home() : QString(), std::move(result));
}

QString Router::currentLocation() const
{
    return _d->stacks.currentLocation();
}

RouteState Router::currentState() const
{
    const Entry* top = router_detail::deepestTop(_d->stacks.root);
    return top ? _d->stateOfTop(*top) : RouteState();
}

std::optional<RouteState> Router::stateOf(const QWidget* page) const
{
    if (!page)
        return std::nullopt;
    const Entry* entry = _d->stacks.findPage(page);
    if (!entry)
        return std::nullopt;
    return entry->state;
}

bool Router::canMatch(const QString& location) const
{
    return !_d->redirects.match(location).isEmpty();
}

std::optional<RouteState> Router::match(const QString& location) const
{
    const RouteMatch match = _d->redirects.match(location);
    if (match.isEmpty())
        return std::nullopt;
    return _d->redirects.stateFor(location, match, {});
}

void Router::setTransitionHook(PageTransitionHook hook)
{
    _d->stacks.transitionHook = std::move(hook);
}

void Router::refresh()
{
    Impl* d = _d.get();
    d->queue.run(NavigationStep::refresh, [d] { d->doRefresh(); });
}

Router* appRouter()
{
    return appRouterSlot().data();
}

void setAppRouter(Router* router)
{
    appRouterSlot() = router;
}

Router* routerFor(const QWidget* widget)
{
    Router* router = Router::of(widget);
    return router ? router : appRouter();
}

QCoro::Task<std::any> pushOn(Router* router, QString location, RouteExtra extra)
{
    if (!router)
        co_return std::any {};
    co_return co_await router->push(location, std::move(extra));
}
