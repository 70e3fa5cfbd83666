#include "navigation/router_pages.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/route_table.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace router_detail {

namespace {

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

Entry* topOf(Stack& stack, const Entry* ignoring)
{
    if (stack.entries.empty())
        return nullptr;
    Entry* top = stack.entries.back().get();
    if (top != ignoring)
        return top;
    return stack.entries.size() > 1 ? stack.entries[stack.entries.size() - 2].get() : nullptr;
}

} // namespace

PageBuilder::PageBuilder(Router* router, Route::Builder errorBuilder, PageTransition defaultTransition)
    : _router(router)
    , _errorBuilder(std::move(errorBuilder))
    , _defaultTransition(defaultTransition)
{ }

std::vector<PlanItem> PageBuilder::plan(const Resolution& resolution, QString* failure) const
{
    std::vector<PlanItem> items;
    if (resolution.error) {
        PlanItem item;
        item.state = resolution.state;
        item.key = item.state.pageKey = QStringLiteral("error:") + resolution.state.location;
        item.location = resolution.state.location;
        item.transition = _defaultTransition;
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
        item.state = Redirects::levelState(resolution.state, level);
        item.location = last ? resolution.state.location : level.matchedLocation;
        if (route.pageKey) {
            item.key = route.pageKey(item.state);
        } else if (!item.shell) {
            item.key = level.matchedLocation;
            if (last && !resolution.state.query.isEmpty())
                item.key += QLatin1Char('?') + resolution.state.query;
        }
        item.state.pageKey = item.key;
        item.transition = route.transition.value_or(_defaultTransition);
        items.push_back(std::move(item));
    }
    if (items.empty() || items.back().shell) {
        *failure = QStringLiteral("The route %1 has no page").arg(resolution.state.fullPath);
        return {};
    }
    return items;
}

QWidget* PageBuilder::buildErrorPage(const RouteState& state) const
{
    if (_errorBuilder) {
        try {
            if (QWidget* page = _errorBuilder(state))
                return page;
        } catch (...) {
            debugPrint(QStringLiteral("[Router] The error page failed: ")
                + describeException(std::current_exception()));
        }
    }
    return defaultErrorPage(state);
}

std::unique_ptr<Entry> PageBuilder::buildEntry(const PlanItem& item, Transaction& tx)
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
            navigator = new RouterNavigator(_router, item.node->route.navigatorKey);
            QWidget* shell = item.node->route.shellBuilder(item.state, navigator);
            if (!shell) {
                delete navigator.data();
                tx.failure = QStringLiteral("The shell for %1 could not be built").arg(item.state.location);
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
                tx.failure = QStringLiteral("The page for %1 could not be built").arg(item.state.location);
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

// Lays `items` onto `stack` from the bottom: entries whose route and key are
// unchanged stay, the rest of the stack leaves, the remaining items are built.
bool PageBuilder::buildInto(Stack& stack, std::span<const PlanItem> items, Transaction& tx)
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

bool PageBuilder::planInto(const Resolution& resolution, Transaction& tx) const
{
    try {
        tx.items = plan(resolution, &tx.failure);
    } catch (...) {
        tx.failure = QStringLiteral("The page key for %1 failed: %2")
                         .arg(resolution.state.location, describeException(std::current_exception()));
        return false;
    }
    return !tx.items.empty();
}

bool PageBuilder::buildGo(Stack& root, const Resolution& resolution, Transaction& tx)
{
    return planInto(resolution, tx) && buildInto(root, tx.items, tx);
}

bool PageBuilder::buildPush(Stack& root, const Resolution& resolution, const CompletionPtr& completion,
    Stack* removingStack, Entry* removing, Transaction& tx)
{
    if (!planInto(resolution, tx))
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

} // namespace router_detail
