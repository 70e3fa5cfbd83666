#include "navigation/router.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/route_location.h"
#include "navigation/route_table.h"
#include "navigation/router_navigator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>
#include <deque>
#include <exception>
#include <span>
#include <tuple>
#include <utility>

namespace {

// The result slot of one push(): filled when the pushed page leaves its stack.
struct Completion {
    bool done = false;
    std::any value;
    std::coroutine_handle<> waiter;
};
using CompletionPtr = std::shared_ptr<Completion>;

// Resumes the awaiting coroutine on the next event-loop turn, so that it never
// runs in the middle of a stack change and still runs after the router is gone.
void complete(const CompletionPtr& completion, std::any value)
{
    if (!completion || completion->done)
        return;
    completion->done = true;
    completion->value = std::move(value);
    if (!completion->waiter)
        return;
    auto resume = [completion] {
        if (auto waiter = std::exchange(completion->waiter, {}))
            waiter.resume();
    };
    if (auto* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, resume);
    else
        resume();
}

struct CompletionAwaiter {
    CompletionPtr completion;

    bool await_ready() const noexcept { return completion->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { completion->waiter = waiter; }
    std::any await_resume() { return std::move(completion->value); }
};

QCoro::Task<std::any> awaitCompletion(CompletionPtr completion)
{
    // A named awaiter: GCC 12 destroys a temporary inside co_await twice.
    CompletionAwaiter awaiter { std::move(completion) };
    std::any value = co_await awaiter;
    co_return value;
}

QWidget* defaultErrorPage(const RouteState& state)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("routerErrorPage"));
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Page not found"), page);
    auto* location = new QLabel(state.location, page);
    for (QLabel* label : { title, location }) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(location);
    layout->addStretch();
    return page;
}

QPointer<Router>& appRouterSlot()
{
    static QPointer<Router> router;
    return router;
}

} // namespace

struct Router::Impl {
    struct Stack;

    // One page on a navigator.
    struct Entry {
        const RouteNode* node = nullptr; // null: the error page or a location-less page
        RouteState state; // as handed to the builder
        // What the router reports while this page is on top: the navigated
        // location for the top page of a go or push, the matched location for a
        // parent page under it.
        QString location;
        QString key;
        QPointer<QWidget> page;
        PageTransition transition;
        bool pushed = false; // stacked by push, replace or pushPage; never reused by go
        bool anonymous = false; // pushPage: no location of its own
        bool error = false;
        std::unique_ptr<Stack> nested; // a shell's navigator
        CompletionPtr completion;
    };

    struct Stack {
        QPointer<RouterNavigator> navigator;
        std::vector<std::unique_ptr<Entry>> entries;
    };

    struct Resolution {
        RouteState state;
        RouteMatch match;
        bool error = false;
        // A route's guard refused a location on the way: what is shown
        // instead takes the place of the visible page.
        bool refused = false;
    };

    // One level of the page chain a location asks for.
    struct PlanItem {
        const RouteNode* node = nullptr;
        RouteState state;
        QString location;
        QString key;
        PageTransition transition;
        bool shell = false;
        bool top = false;
        bool error = false;
    };

    enum class Removal { removed, popped, replaced };

    // What happens to one stack: entries from `keep` up leave, `add` goes on top.
    struct Change {
        Stack* stack = nullptr;
        size_t keep = 0;
        std::vector<std::unique_ptr<Entry>> add;
        std::vector<std::pair<Entry*, const PlanItem*>> updates; // kept entries and their new level
        Removal removal = Removal::removed;
    };

    // Changes are built completely (every page constructed) before any stack is
    // touched, so a failing builder leaves the stacks as they were.
    struct Transaction {
        std::vector<PlanItem> items; // the levels the changes point into
        std::vector<Change> changes;
        std::vector<QPointer<QWidget>> built;
        QString failure;
        std::any popValue;

        void rollback()
        {
            changes.clear();
            for (QPointer<QWidget>& widget : built)
                delete widget.data();
            built.clear();
        }
    };

    Impl(Router* router, RouterOptions& options)
        : q(router)
        , table(std::move(options.routes))
        , redirect(std::move(options.redirect))
        , errorBuilder(std::move(options.errorBuilder))
        , redirectLimit(qMax(0, options.redirectLimit))
        , defaultTransition(options.defaultTransition)
    { }

    Router* q;
    RouteTable table;
    Route::Redirect redirect;
    Route::Builder errorBuilder;
    int redirectLimit;
    PageTransition defaultTransition;
    PageTransitionHook transitionHook;
    Stack root;
    bool busy = false;
    bool touched = false;
    // The step of the operation running now, and of the last one that
    // changed the location.
    NavigationStep step = NavigationStep::go;
    NavigationStep lastStep = NavigationStep::go;
    Router::Trail trail;
    std::deque<std::pair<NavigationStep, std::function<void()>>> queue;

    struct LeaveCheckSlot {
        QPointer<QWidget> page;
        Router::LeaveCheck check;
    };
    std::vector<LeaveCheckSlot> leaveChecks;
    int unaskedDepth = 0;
    bool asking = false;
    quint64 askGeneration = 0;
    QMetaObject::Connection askedPageGone;

    // --- leave checks -----------------------------------------------------------

    bool hasLeaveChecks()
    {
        std::erase_if(leaveChecks, [](const LeaveCheckSlot& slot) { return !slot.page || !slot.check; });
        return !leaveChecks.empty();
    }

    // The pages of `stack` from `keep` up, with the pages of their nested stacks.
    static void collectPages(const Stack& stack, size_t keep, std::vector<QWidget*>& out)
    {
        for (size_t i = keep; i < stack.entries.size(); ++i) {
            const Entry& entry = *stack.entries[i];
            if (entry.page)
                out.push_back(entry.page);
            if (entry.nested)
                collectPages(*entry.nested, 0, out);
        }
    }

    // The pages a go would take off: what buildInto() does not keep.
    static void goLeavers(const Stack& stack, std::span<const PlanItem> items, std::vector<QWidget*>& out)
    {
        size_t kept = 0;
        for (; kept < stack.entries.size() && kept < items.size(); ++kept) {
            const Entry& entry = *stack.entries[kept];
            if (!reusable(entry, items[kept]))
                break;
            if (items[kept].shell) {
                collectPages(stack, kept + 1, out);
                goLeavers(*entry.nested, items.subspan(kept + 1), out);
                return;
            }
        }
        collectPages(stack, kept, out);
    }

    std::vector<QWidget*> goLeavers(const Resolution& resolution) const
    {
        std::vector<QWidget*> out;
        std::vector<PlanItem> items;
        QString failure;
        try {
            items = plan(resolution, &failure);
        } catch (...) {
            items.clear();
        }
        if (items.empty())
            collectPages(root, 0, out); // the error page replaces everything
        else
            goLeavers(root, items, out);
        return out;
    }

    std::vector<QWidget*> popLeavers() const
    {
        std::vector<QWidget*> out;
        auto [stack, entry] = popTarget();
        if (stack)
            collectPages(*stack, stack->entries.size() - 1, out);
        return out;
    }

    bool onStacks(const QWidget* widget) const
    {
        for (const QWidget* at = widget; at; at = at->parentWidget()) {
            if (findPage(root, at))
                return true;
        }
        return false;
    }

    void endAsking()
    {
        asking = false;
        ++askGeneration;
        QObject::disconnect(askedPageGone);
    }

    // Starts the leave check of the first leaving page that has one; true
    // when the navigation must not run now (asked, or dropped because a
    // check is already running). `retry` runs it unasked after a yes.
    bool holdForLeave(const std::vector<QWidget*>& leavers, std::function<void()> retry)
    {
        const LeaveCheckSlot* found = nullptr;
        for (QWidget* page : leavers) {
            for (const LeaveCheckSlot& slot : leaveChecks) {
                if (slot.page && (slot.page == page || page->isAncestorOf(slot.page))) {
                    found = &slot;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found)
            return false;
        if (asking) {
            debugPrint(
                QStringLiteral("[Router] A leave check is already asking; the navigation was dropped"));
            return true;
        }
        asking = true;
        const quint64 generation = ++askGeneration;
        QPointer<QWidget> page = found->page;
        Router::LeaveCheck check = found->check;
        askedPageGone = QObject::connect(page, &QObject::destroyed, q, [this] { endAsking(); });
        QPointer<Router> router(q);
        runDetached(askToLeave(router, page, check, generation, std::move(retry)));
        return true;
    }

    static QCoro::Task<> askToLeave(QPointer<Router> router, QPointer<QWidget> page, Router::LeaveCheck check,
        quint64 generation, std::function<void()> retry)
    {
        bool mayLeave = false;
        try {
            mayLeave = co_await check();
        } catch (...) {
            debugPrint(QStringLiteral("[Router] A leave check failed: ")
                + describeException(std::current_exception()));
        }
        if (!router)
            co_return;
        Impl* d = router->_d.get();
        if (d->askGeneration != generation)
            co_return; // the page went away mid-question
        d->endAsking();
        if (!page || !d->onStacks(page)) {
            debugPrint(
                QStringLiteral("[Router] The page asked to leave is gone; the navigation was dropped"));
            co_return;
        }
        if (mayLeave)
            retry();
    }

    // --- running operations one at a time ------------------------------------

    void run(NavigationStep kind, std::function<void()> operation)
    {
        queue.emplace_back(kind, std::move(operation));
        if (busy)
            return;
        QPointer<Router> guard(q);
        busy = true;
        while (!queue.empty()) {
            auto [kind, next] = std::move(queue.front());
            queue.pop_front();
            step = kind;
            const QString before = currentLocation();
            touched = false;
            try {
                next();
            } catch (...) {
                debugPrint(QStringLiteral("[Router] Navigation failed: ")
                    + describeException(std::current_exception()));
            }
            if (touched) {
                Q_EMIT q->stackChanged();
                if (!guard)
                    return;
            }
            const QString after = currentLocation();
            if (after != before) {
                lastStep = step;
                Q_EMIT q->locationChanged(after);
                if (!guard)
                    return;
            }
        }
        busy = false;
    }

    // --- resolving a location --------------------------------------------------

    RouteState stateFor(const QString& location, const RouteMatch& match, const RouteExtra& extra) const
    {
        RouteState state = RouteState::forLocation(location, extra);
        if (!match.isEmpty()) {
            state.fullPath = match.fullPath;
            state.pathParameters = match.pathParameters;
            state.matchedLocation = match.levels.back().matchedLocation;
            state.name = match.levels.back().node->route.name;
        }
        return state;
    }

    static RouteState levelState(const RouteState& base, const RouteMatchLevel& level)
    {
        RouteState state = base;
        state.matchedLocation = level.matchedLocation;
        state.name = level.node->route.name;
        return state;
    }

    static Resolution failed(RouteState state, const QString& why)
    {
        debugPrint(QStringLiteral("[Router] ") + why);
        state.error = why;
        state.fullPath.clear();
        state.name.clear();
        state.pathParameters.clear();
        state.matchedLocation = state.path;
        return Resolution { std::move(state), RouteMatch(), true };
    }

    struct Redirection {
        QString location;
        bool refused = false;
    };

    std::optional<Redirection> redirectFor(const RouteState& state, const RouteMatch& match) const
    {
        const auto differs = [&state](const std::optional<QString>& target) {
            return target && !target->isEmpty() && *target != state.location;
        };
        if (redirect) {
            std::optional<QString> target = redirect(state);
            if (differs(target))
                return Redirection { *target, false };
        }
        for (const RouteMatchLevel& level : match.levels) {
            const Route& route = level.node->route;
            if (route.guard) {
                std::optional<QString> target = route.guard(levelState(state, level));
                if (differs(target))
                    return Redirection { *target, true };
            }
            if (!route.redirect)
                continue;
            std::optional<QString> target = route.redirect(levelState(state, level));
            if (differs(target))
                return Redirection { *target, false };
        }
        return std::nullopt;
    }

    Resolution resolve(QString location, const RouteExtra& extra) const
    {
        QStringList trail { location };
        bool refused = false;
        for (;;) {
            RouteMatch match = table.match(route_location::split(location).path);
            RouteState state = stateFor(location, match, extra);
            std::optional<Redirection> next;
            try {
                next = redirectFor(state, match);
            } catch (...) {
                return failed(std::move(state),
                    QStringLiteral("A redirect for %1 failed: %2")
                        .arg(location, describeException(std::current_exception())));
            }
            if (!next) {
                if (match.isEmpty())
                    return failed(std::move(state), QStringLiteral("No route matches ") + location);
                return Resolution { std::move(state), std::move(match), false, refused };
            }
            refused = refused || next->refused;
            if (trail.contains(next->location)) {
                trail << next->location;
                return failed(
                    std::move(state), QStringLiteral("Redirect loop: ") + trail.join(QStringLiteral(" → ")));
            }
            if (trail.size() > redirectLimit) {
                trail << next->location;
                return failed(std::move(state),
                    QStringLiteral("More than %1 redirects: ").arg(redirectLimit)
                        + trail.join(QStringLiteral(" → ")));
            }
            trail << next->location;
            location = next->location;
        }
    }

    // --- planning and building pages ----------------------------------------------

    // The page levels of a resolution, root first; empty (with `failure` set)
    // when the location's route has no page.
    std::vector<PlanItem> plan(const Resolution& resolution, QString* failure) const
    {
        std::vector<PlanItem> items;
        if (resolution.error) {
            PlanItem item;
            item.state = resolution.state;
            item.key = item.state.pageKey = QStringLiteral("error:") + resolution.state.location;
            item.location = resolution.state.location;
            item.transition = defaultTransition;
            item.top = true;
            item.error = true;
            items.push_back(std::move(item));
            return items;
        }
        const std::vector<RouteMatchLevel>& levels = resolution.match.levels;
        for (size_t i = 0; i < levels.size(); ++i) {
            const RouteMatchLevel& level = levels[i];
            const Route& route = level.node->route;
            const bool last = i + 1 == levels.size();
            if (!route.isShell() && !route.builder) {
                if (last) {
                    *failure = QStringLiteral("The route %1 has no page").arg(resolution.state.fullPath);
                    return {};
                }
                continue;
            }
            PlanItem item;
            item.node = level.node;
            item.shell = route.isShell();
            item.top = last;
            item.state = levelState(resolution.state, level);
            item.location = last ? resolution.state.location : level.matchedLocation;
            if (route.pageKey) {
                item.key = route.pageKey(item.state);
            } else if (!item.shell) {
                item.key = level.matchedLocation;
                if (last && !resolution.state.query.isEmpty())
                    item.key += QLatin1Char('?') + resolution.state.query;
            }
            item.state.pageKey = item.key;
            item.transition = route.transition.value_or(defaultTransition);
            items.push_back(std::move(item));
        }
        if (items.empty() || items.back().shell) {
            *failure = QStringLiteral("The route %1 has no page").arg(resolution.state.fullPath);
            return {};
        }
        return items;
    }

    QWidget* buildErrorPage(const RouteState& state) const
    {
        if (errorBuilder) {
            try {
                if (QWidget* page = errorBuilder(state))
                    return page;
            } catch (...) {
                debugPrint(QStringLiteral("[Router] The error page failed: ")
                    + describeException(std::current_exception()));
            }
        }
        return defaultErrorPage(state);
    }

    std::unique_ptr<Entry> buildEntry(const PlanItem& item, Transaction& tx)
    {
        auto entry = std::make_unique<Entry>();
        entry->node = item.node;
        entry->state = item.state;
        entry->location = item.location;
        entry->key = item.key;
        entry->transition = item.transition;
        entry->error = item.error;
        if (item.error) {
            entry->page = buildErrorPage(item.state);
            tx.built.push_back(entry->page);
            return entry;
        }

        QPointer<RouterNavigator> navigator;
        try {
            if (item.shell) {
                navigator = new RouterNavigator(q, item.node->route.navigatorKey);
                QWidget* shell = item.node->route.shellBuilder(item.state, navigator);
                if (!shell) {
                    delete navigator.data();
                    tx.failure
                        = QStringLiteral("The shell for %1 could not be built").arg(item.state.location);
                    return nullptr;
                }
                tx.built.push_back(shell);
                if (!navigator) {
                    tx.failure
                        = QStringLiteral("The shell for %1 deleted its navigator").arg(item.state.location);
                    return nullptr;
                }
                if (!shell->isAncestorOf(navigator))
                    navigator->setParent(shell);
                entry->page = shell;
                entry->nested = std::make_unique<Stack>();
                entry->nested->navigator = navigator;
            } else {
                QWidget* page = item.node->route.builder(item.state);
                if (!page) {
                    tx.failure
                        = QStringLiteral("The page for %1 could not be built").arg(item.state.location);
                    return nullptr;
                }
                tx.built.push_back(page);
                entry->page = page;
            }
        } catch (...) {
            if (navigator && !navigator->parent())
                delete navigator.data();
            tx.failure = QStringLiteral("The page for %1 could not be built: %2")
                             .arg(item.state.location, describeException(std::current_exception()));
            return nullptr;
        }
        return entry;
    }

    static bool reusable(const Entry& entry, const PlanItem& item)
    {
        if (entry.pushed || entry.anonymous || entry.error || item.error)
            return false;
        if (entry.node != item.node || entry.key != item.key || !entry.page)
            return false;
        if (item.shell && !(entry.nested && entry.nested->navigator))
            return false;
        // A new extra object is input for the top page, which is built again for it.
        if (item.top && item.state.extra.hasValue() && !item.state.extra.sameObject(entry.state.extra))
            return false;
        return true;
    }

    // Lays `items` onto `stack` from the bottom: entries whose route and key are
    // unchanged stay, the rest of the stack leaves, the remaining items are built.
    bool buildInto(Stack& stack, std::span<const PlanItem> items, Transaction& tx)
    {
        Change change;
        change.stack = &stack;
        size_t kept = 0;
        for (; kept < stack.entries.size() && kept < items.size(); ++kept) {
            Entry& entry = *stack.entries[kept];
            if (!reusable(entry, items[kept]))
                break;
            change.updates.emplace_back(&entry, &items[kept]);
            if (items[kept].shell) {
                change.keep = kept + 1;
                tx.changes.push_back(std::move(change));
                return buildInto(*entry.nested, items.subspan(kept + 1), tx);
            }
        }
        change.keep = kept;
        const size_t index = tx.changes.size();
        tx.changes.push_back(std::move(change));
        for (size_t i = kept; i < items.size(); ++i) {
            std::unique_ptr<Entry> entry = buildEntry(items[i], tx);
            if (!entry)
                return false;
            Entry* raw = entry.get();
            tx.changes[index].add.push_back(std::move(entry));
            if (items[i].shell)
                return buildInto(*raw->nested, items.subspan(i + 1), tx);
        }
        return true;
    }

    bool planInto(const Resolution& resolution, std::vector<PlanItem>& items, Transaction& tx) const
    {
        try {
            items = plan(resolution, &tx.failure);
        } catch (...) {
            tx.failure = QStringLiteral("The page key for %1 failed: %2")
                             .arg(resolution.state.location, describeException(std::current_exception()));
            return false;
        }
        return !items.empty();
    }

    bool buildGo(const Resolution& resolution, Transaction& tx)
    {
        return planInto(resolution, tx.items, tx) && buildInto(root, tx.items, tx);
    }

    static Entry* topOf(Stack& stack, const Entry* ignoring)
    {
        if (stack.entries.empty())
            return nullptr;
        Entry* top = stack.entries.back().get();
        if (top != ignoring)
            return top;
        return stack.entries.size() > 1 ? stack.entries[stack.entries.size() - 2].get() : nullptr;
    }

    // Stacks the resolution's page: into the shell already on screen when the
    // location belongs to it, else onto the stack reached, wrapped in new
    // instances of the shells it lacks. With `removing`, that entry (the top of
    // `removingStack`) leaves in the same step.
    bool buildPush(const Resolution& resolution, const CompletionPtr& completion, Stack* removingStack,
        Entry* removing, Transaction& tx)
    {
        if (!planInto(resolution, tx.items, tx))
            return false;
        const std::vector<PlanItem>& items = tx.items;
        std::vector<const PlanItem*> shells;
        for (const PlanItem& item : items) {
            if (item.shell)
                shells.push_back(&item);
        }

        Stack* stack = &root;
        size_t reached = 0;
        while (reached < shells.size()) {
            Entry* top = topOf(*stack, removing);
            if (!top || top->node != shells[reached]->node || top->error || !top->nested
                || !top->nested->navigator)
                break;
            stack = top->nested.get();
            ++reached;
        }

        size_t target = 0;
        if (removing && removingStack == stack) {
            Change change;
            change.stack = stack;
            change.keep = stack->entries.size() - 1;
            change.removal = Removal::replaced;
            target = tx.changes.size();
            tx.changes.push_back(std::move(change));
        } else {
            if (removing) {
                Change removal;
                removal.stack = removingStack;
                removal.keep = removingStack->entries.size() - 1;
                tx.changes.push_back(std::move(removal));
            }
            Change change;
            change.stack = stack;
            change.keep = stack->entries.size();
            target = tx.changes.size();
            tx.changes.push_back(std::move(change));
        }

        for (size_t i = reached; i < shells.size(); ++i) {
            std::unique_ptr<Entry> entry = buildEntry(*shells[i], tx);
            if (!entry)
                return false;
            entry->pushed = true;
            Stack* nested = entry->nested.get();
            tx.changes[target].add.push_back(std::move(entry));
            Change inner;
            inner.stack = nested;
            target = tx.changes.size();
            tx.changes.push_back(std::move(inner));
        }
        std::unique_ptr<Entry> entry = buildEntry(items.back(), tx);
        if (!entry)
            return false;
        entry->pushed = true;
        entry->completion = completion;
        tx.changes[target].add.push_back(std::move(entry));
        return true;
    }

    // --- applying changes -------------------------------------------------------------

    // Hands `value` to the visible page inside `entry` (the entry itself, or the
    // top of its nested stack), and an empty value to every other page in it.
    static void completeAll(Entry& entry, std::any* value)
    {
        if (entry.nested && !entry.nested->entries.empty()) {
            auto& entries = entry.nested->entries;
            for (size_t i = 0; i + 1 < entries.size(); ++i)
                completeAll(*entries[i], nullptr);
            completeAll(*entries.back(), value);
            complete(entry.completion, {});
            return;
        }
        complete(entry.completion, value ? std::move(*value) : std::any());
    }

    // Tells a shell's navigator that its pages go (top first), before the shell
    // itself goes, so that its observers end at depth 0.
    static void clearNested(Entry& entry)
    {
        if (!entry.nested)
            return;
        Stack& stack = *entry.nested;
        while (!stack.entries.empty()) {
            std::unique_ptr<Entry> top = std::move(stack.entries.back());
            stack.entries.pop_back();
            clearNested(*top);
            if (stack.navigator)
                stack.navigator->_remove(top->page, RouterNavigator::Removal::removed);
        }
    }

    void applyChange(Change& change, std::any& popValue)
    {
        Stack& stack = *change.stack;
        RouterNavigator* navigator = stack.navigator;
        const PageTransition leaving
            = stack.entries.empty() ? PageTransition() : stack.entries.back()->transition;

        std::vector<std::unique_ptr<Entry>> removed; // old top first
        while (stack.entries.size() > change.keep) {
            removed.push_back(std::move(stack.entries.back()));
            stack.entries.pop_back();
        }
        for (auto& [entry, item] : change.updates) {
            entry->state = item->state;
            entry->location = item->location;
        }

        for (size_t i = 0; i < removed.size(); ++i)
            completeAll(*removed[i], i == 0 && change.removal == Removal::popped ? &popValue : nullptr);

        if (change.removal == Removal::replaced && removed.size() == 1 && change.add.size() == 1
            && navigator) {
            clearNested(*removed.front());
            navigator->_replaceTop(removed.front()->page, change.add.front()->page);
        } else {
            for (size_t i = 0; i < removed.size(); ++i) {
                Entry& entry = *removed[i];
                clearNested(entry);
                const bool popped = i == 0 && change.removal == Removal::popped;
                if (navigator)
                    navigator->_remove(entry.page,
                        popped ? RouterNavigator::Removal::popped : RouterNavigator::Removal::removed);
                else if (entry.page)
                    entry.page->deleteLater();
            }
            for (const auto& entry : change.add) {
                if (navigator)
                    navigator->_append(entry->page);
                else
                    delete entry->page.data();
            }
        }

        const bool newTop = !change.add.empty();
        for (auto& entry : change.add)
            stack.entries.push_back(std::move(entry));
        change.add.clear();

        if (navigator && !stack.entries.empty()) {
            Entry& top = *stack.entries.back();
            navigator->_show(top.page, newTop ? top.transition : leaving, !newTop, transitionHook);
        }
    }

    void apply(Transaction& tx)
    {
        touched = true;
        for (Change& change : tx.changes)
            applyChange(change, tx.popValue);
        tx.changes.clear();
        tx.built.clear();
    }

    // --- operations --------------------------------------------------------------------

    Resolution failedBuild(const Resolution& resolution, const QString& failure) const
    {
        return failed(resolution.state, failure.isEmpty() ? QStringLiteral("Nothing to show") : failure);
    }

    void doGo(const Resolution& resolution)
    {
        Transaction tx;
        if (!buildGo(resolution, tx)) {
            tx.rollback();
            Transaction errorTx;
            buildGo(failedBuild(resolution, tx.failure), errorTx);
            apply(errorTx);
            return;
        }
        apply(tx);
    }

    std::pair<Stack*, Entry*> popTarget() const
    {
        const std::vector<Stack*> chain = topChain();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->entries.size() > 1)
                return { *it, (*it)->entries.back().get() };
        }
        return { nullptr, nullptr };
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
            step = NavigationStep::replace;
        }
        Stack* removingStack = nullptr;
        Entry* removing = nullptr;
        if (replacing) {
            std::tie(removingStack, removing) = popTarget();
            if (!removing) {
                doGo(resolution);
                complete(completion, {});
                return;
            }
        }
        Transaction tx;
        if (!buildPush(resolution, completion, removingStack, removing, tx)) {
            tx.rollback();
            Transaction errorTx;
            buildPush(failedBuild(resolution, tx.failure), completion, removingStack, removing, errorTx);
            apply(errorTx);
            return;
        }
        apply(tx);
    }

    void doPop(std::any value)
    {
        auto [stack, entry] = popTarget();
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
        apply(tx);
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
            stack = navigator ? findStack(navigator) : nullptr;
        else
            stack = topChain().back();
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
        entry->transition = defaultTransition;
        if (const Entry* below = deepestTop(*stack)) {
            entry->state = stateOfTop(*below);
            entry->location = below->location;
        }
        Transaction tx;
        Change change;
        change.stack = stack;
        change.keep = stack->entries.size();
        change.add.push_back(std::move(entry));
        tx.changes.push_back(std::move(change));
        apply(tx);
    }

    void doRefresh()
    {
        const Entry* top = deepestTop(root);
        if (!top)
            return;
        const RouteState current = stateOfTop(*top);
        Resolution resolution = resolve(current.location, current.extra);
        if (resolution.state.location == current.location && resolution.error == !current.error.isEmpty())
            return;
        doGo(resolution);
    }

    // --- reading the stacks ----------------------------------------------------------------

    // The stacks from the root down through the visible shells.
    std::vector<Stack*> topChain() const
    {
        std::vector<Stack*> chain;
        auto* stack = const_cast<Stack*>(&root);
        while (stack) {
            chain.push_back(stack);
            if (stack->entries.empty())
                break;
            Entry* top = stack->entries.back().get();
            stack = top->nested && !top->nested->entries.empty() ? top->nested.get() : nullptr;
        }
        return chain;
    }

    static const Entry* deepestTop(const Stack& stack)
    {
        if (stack.entries.empty())
            return nullptr;
        const Entry* top = stack.entries.back().get();
        if (top->nested) {
            if (const Entry* inner = deepestTop(*top->nested))
                return inner;
        }
        return top;
    }

    QString currentLocation() const
    {
        const Entry* top = deepestTop(root);
        return top ? top->location : QString();
    }

    // The state of `entry` as the page on top: its build state, or for a parent
    // page uncovered by a pop, the state of its own matched location.
    RouteState stateOfTop(const Entry& entry) const
    {
        if (entry.location == entry.state.location || entry.error || entry.anonymous)
            return entry.state;
        RouteState state = stateFor(entry.location, table.match(entry.location), {});
        state.pageKey = entry.state.pageKey;
        return state;
    }

    Stack* findStack(const RouterNavigator* navigator, Stack* from = nullptr) const
    {
        Stack* stack = from ? from : const_cast<Stack*>(&root);
        if (stack->navigator == navigator)
            return stack;
        for (const auto& entry : stack->entries) {
            if (entry->nested) {
                if (Stack* found = findStack(navigator, entry->nested.get()))
                    return found;
            }
        }
        return nullptr;
    }

    static const Entry* findPage(const Stack& stack, const QWidget* page)
    {
        for (const auto& entry : stack.entries) {
            if (entry->page == page)
                return entry.get();
            if (entry->nested) {
                if (const Entry* found = findPage(*entry->nested, page))
                    return found;
            }
        }
        return nullptr;
    }

    static RouterNavigator* findNavigator(const Stack& stack, const QString& key)
    {
        for (auto it = stack.entries.rbegin(); it != stack.entries.rend(); ++it) {
            const Entry& entry = **it;
            if (!entry.nested)
                continue;
            if (entry.nested->navigator && entry.nested->navigator->key() == key)
                return entry.nested->navigator;
            if (RouterNavigator* found = findNavigator(*entry.nested, key))
                return found;
        }
        return nullptr;
    }

    static void completeEverything(Stack& stack)
    {
        for (auto& entry : stack.entries) {
            complete(entry->completion, {});
            if (entry->nested)
                completeEverything(*entry->nested);
        }
    }
};

Router::Router(RouterOptions options, QObject* parent)
    : QObject(parent)
{
    const QString initialLocation = options.initialLocation;
    _d = std::make_unique<Impl>(this, options);
    _d->root.navigator = new RouterNavigator(this, QString());
    Impl* d = _d.get();
    d->run(NavigationStep::go, [d, initialLocation] { d->doGo(d->resolve(initialLocation, {})); });
}

Router::~Router()
{
    _d->queue.clear();
    Impl::completeEverything(_d->root);
    if (_d->root.navigator && !_d->root.navigator->parentWidget())
        delete _d->root.navigator.data();
}

RouterNavigator* Router::rootNavigator() const
{
    return _d->root.navigator;
}

RouterNavigator* Router::navigator(const QString& key) const
{
    return Impl::findNavigator(_d->root, key);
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
    const bool ask = d->unaskedDepth == 0;
    d->run(step, [d, step, location, extra, ask] {
        Impl::Resolution resolution = d->resolve(location, extra);
        if (ask && d->hasLeaveChecks()) {
            auto retry = [d, step, location, extra] {
                d->run(step, [d, location, extra] { d->doGo(d->resolve(location, extra)); });
            };
            if (d->holdForLeave(d->goLeavers(resolution), retry))
                return;
        }
        d->doGo(resolution);
    });
}

QCoro::Task<std::any> Router::push(const QString& location, RouteExtra extra)
{
    auto completion = std::make_shared<Completion>();
    Impl* d = _d.get();
    const bool ask = d->unaskedDepth == 0;
    d->run(NavigationStep::push, [d, location, extra, completion, ask] {
        Impl::Resolution resolution = d->resolve(location, extra);
        // A refused push takes the visible page off: that page is asked first.
        if (resolution.refused && ask && d->hasLeaveChecks()) {
            auto retry = [d, location, extra, completion] {
                d->run(NavigationStep::push, [d, location, extra, completion] {
                    d->doPush(d->resolve(location, extra), completion, false);
                });
            };
            const bool popping = d->popTarget().first != nullptr;
            if (d->holdForLeave(popping ? d->popLeavers() : d->goLeavers(resolution), retry)) {
                complete(completion, {});
                return;
            }
        }
        d->doPush(resolution, completion, false);
    });
    return awaitCompletion(std::move(completion));
}

QCoro::Task<std::any> Router::pushPage(QWidget* page, RouterNavigator* navigator)
{
    auto completion = std::make_shared<Completion>();
    Impl* d = _d.get();
    QPointer<QWidget> pageGuard(page);
    QPointer<RouterNavigator> navigatorGuard(navigator);
    const bool navigatorGiven = navigator != nullptr;
    d->run(NavigationStep::push, [d, pageGuard, navigatorGuard, navigatorGiven, completion] {
        d->doPushPage(pageGuard, navigatorGuard, navigatorGiven, completion);
    });
    return awaitCompletion(std::move(completion));
}

void Router::replace(const QString& location, RouteExtra extra)
{
    Impl* d = _d.get();
    const bool ask = d->unaskedDepth == 0;
    d->run(NavigationStep::replace, [d, location, extra, ask] {
        Impl::Resolution resolution = d->resolve(location, extra);
        if (ask && d->hasLeaveChecks()) {
            auto retry = [d, location, extra] {
                d->run(NavigationStep::replace,
                    [d, location, extra] { d->doPush(d->resolve(location, extra), nullptr, true); });
            };
            const bool popping = d->popTarget().first != nullptr;
            if (d->holdForLeave(popping ? d->popLeavers() : d->goLeavers(resolution), retry))
                return;
        }
        d->doPush(resolution, nullptr, true);
    });
}

void Router::pop(std::any result)
{
    Impl* d = _d.get();
    auto value = std::make_shared<std::any>(std::move(result));
    const bool ask = d->unaskedDepth == 0;
    d->run(NavigationStep::pop, [d, value, ask] {
        if (ask && d->hasLeaveChecks()) {
            auto retry
                = [d, value] { d->run(NavigationStep::pop, [d, value] { d->doPop(std::move(*value)); }); };
            if (d->holdForLeave(d->popLeavers(), retry))
                return;
        }
        d->doPop(std::move(*value));
    });
}

void Router::setLeaveCheck(QWidget* page, LeaveCheck check)
{
    if (!page)
        return;
    auto& checks = _d->leaveChecks;
    std::erase_if(
        checks, [page](const Impl::LeaveCheckSlot& slot) { return !slot.page || slot.page == page; });
    if (check)
        checks.push_back(Impl::LeaveCheckSlot { page, std::move(check) });
}

void Router::runUnasked(const std::function<void()>& navigation)
{
    struct Scope {
        int& depth;
        explicit Scope(int& d)
            : depth(d)
        {
            ++depth;
        }
        ~Scope() { --depth; }
    } scope(_d->unaskedDepth);
    if (navigation)
        navigation();
}

bool Router::isAskingToLeave() const
{
    return _d->asking;
}

NavigationStep Router::lastStep() const
{
    return _d->lastStep;
}

bool Router::topWasPushed() const
{
    const auto [stack, entry] = _d->popTarget();
    return entry && entry->pushed;
}

bool Router::canPop() const
{
    return _d->popTarget().first != nullptr;
}

void Router::setTrail(Trail trail)
{
    _d->trail = std::move(trail);
}

std::optional<QString> Router::trailBack() const
{
    std::optional<QString> previous = _d->trail ? _d->trail() : std::nullopt;
    if (previous && (previous->isEmpty() || *previous == currentLocation()))
        return std::nullopt;
    return previous;
}

bool Router::canGoBack() const
{
    return topWasPushed() || trailBack().has_value();
}

void Router::backOr(const QString& fallback, std::any result)
{
    if (topWasPushed()) {
        pop(std::move(result));
        return;
    }
    if (const std::optional<QString> previous = trailBack()) {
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

QString Router::currentLocation() const
{
    return _d->currentLocation();
}

RouteState Router::currentState() const
{
    const Impl::Entry* top = Impl::deepestTop(_d->root);
    return top ? _d->stateOfTop(*top) : RouteState();
}

std::optional<RouteState> Router::stateOf(const QWidget* page) const
{
    if (!page)
        return std::nullopt;
    const Impl::Entry* entry = Impl::findPage(_d->root, page);
    if (!entry)
        return std::nullopt;
    return entry->state;
}

bool Router::canMatch(const QString& location) const
{
    return !_d->table.match(route_location::split(location).path).isEmpty();
}

std::optional<RouteState> Router::match(const QString& location) const
{
    const RouteMatch match = _d->table.match(route_location::split(location).path);
    if (match.isEmpty())
        return std::nullopt;
    return _d->stateFor(location, match, {});
}

void Router::setTransitionHook(PageTransitionHook hook)
{
    _d->transitionHook = std::move(hook);
}

void Router::refresh()
{
    Impl* d = _d.get();
    d->run(NavigationStep::refresh, [d] { d->doRefresh(); });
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
