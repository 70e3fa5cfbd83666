#include "navigation/router_stacks.h"

#include "navigation/route_table.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"

#include <QCoreApplication>
#include <QTimer>

namespace router_detail {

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

namespace {

struct CompletionAwaiter {
    CompletionPtr completion;

    bool await_ready() const noexcept { return completion->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { completion->waiter = waiter; }
    std::any await_resume() { return std::move(completion->value); }
};

// The pages of `stack` from `keep` up, with the pages of their nested stacks.
void collectPages(const Stack& stack, size_t keep, std::vector<QWidget*>& out)
{
    for (size_t i = keep; i < stack.entries.size(); ++i) {
        const Entry& entry = *stack.entries[i];
        if (entry.page)
            out.push_back(entry.page);
        if (entry.nested)
            collectPages(*entry.nested, 0, out);
    }
}

// The pages a go would take off: what the page builder does not keep.
void collectGoLeavers(const Stack& stack, std::span<const PlanItem> items, std::vector<QWidget*>& out)
{
    size_t kept = 0;
    for (; kept < stack.entries.size() && kept < items.size(); ++kept) {
        const Entry& entry = *stack.entries[kept];
        if (!reusable(entry, items[kept]))
            break;
        if (items[kept].shell) {
            collectPages(stack, kept + 1, out);
            collectGoLeavers(*entry.nested, items.subspan(kept + 1), out);
            return;
        }
    }
    collectPages(stack, kept, out);
}

const Entry* findPageIn(const Stack& stack, const QWidget* page)
{
    for (const auto& entry : stack.entries) {
        if (entry->page == page)
            return entry.get();
        if (entry->nested) {
            if (const Entry* found = findPageIn(*entry->nested, page))
                return found;
        }
    }
    return nullptr;
}

Stack* findStackIn(Stack& stack, const RouterNavigator* navigator)
{
    if (stack.navigator == navigator)
        return &stack;
    for (const auto& entry : stack.entries) {
        if (entry->nested) {
            if (Stack* found = findStackIn(*entry->nested, navigator))
                return found;
        }
    }
    return nullptr;
}

RouterNavigator* findNavigatorIn(const Stack& stack, const QString& key)
{
    for (auto it = stack.entries.rbegin(); it != stack.entries.rend(); ++it) {
        const Entry& entry = **it;
        if (!entry.nested)
            continue;
        if (entry.nested->navigator && entry.nested->navigator->key() == key)
            return entry.nested->navigator;
        if (RouterNavigator* found = findNavigatorIn(*entry.nested, key))
            return found;
    }
    return nullptr;
}

void completeEverythingIn(Stack& stack)
{
    for (auto& entry : stack.entries) {
        complete(entry->completion, {});
        if (entry->nested)
            completeEverythingIn(*entry->nested);
    }
}

// Hands `value` to the visible page inside `entry` (the entry itself, or the
// top of its nested stack), and an empty value to every other page in it.
void completeAll(Entry& entry, std::any* value)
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

} // namespace

QCoro::Task<std::any> awaitCompletion(CompletionPtr completion)
{
    // A named awaiter: GCC 12 destroys a temporary inside co_await twice.
    CompletionAwaiter awaiter { std::move(completion) };
    std::any value = co_await awaiter;
    co_return value;
}

void Transaction::rollback()
{
    changes.clear();
    for (QPointer<QWidget>& widget : built)
        delete widget.data();
    built.clear();
}

bool reusable(const Entry& entry, const PlanItem& item)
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

const Entry* deepestTop(const Stack& stack)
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

// --- reading ----------------------------------------------------------------

QString Stacks::currentLocation() const
{
    const Entry* top = deepestTop(root);
    return top ? top->location : QString();
}

std::vector<Stack*> Stacks::topChain() const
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

std::pair<Stack*, Entry*> Stacks::popTarget() const
{
    const std::vector<Stack*> chain = topChain();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->entries.size() > 1)
            return { *it, (*it)->entries.back().get() };
    }
    return { nullptr, nullptr };
}

Stack* Stacks::findStack(const RouterNavigator* navigator) const
{
    return findStackIn(const_cast<Stack&>(root), navigator);
}

const Entry* Stacks::findPage(const QWidget* page) const
{
    return findPageIn(root, page);
}

bool Stacks::onStacks(const QWidget* widget) const
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (findPage(at))
            return true;
    }
    return false;
}

RouterNavigator* Stacks::findNavigator(const QString& key) const
{
    return findNavigatorIn(root, key);
}

std::vector<QWidget*> Stacks::popLeavers() const
{
    std::vector<QWidget*> out;
    auto [stack, entry] = popTarget();
    if (stack)
        collectPages(*stack, stack->entries.size() - 1, out);
    return out;
}

std::vector<QWidget*> Stacks::goLeavers(std::span<const PlanItem> items) const
{
    std::vector<QWidget*> out;
    if (items.empty())
        collectPages(root, 0, out);
    else
        collectGoLeavers(root, items, out);
    return out;
}

void Stacks::completeEverything()
{
    completeEverythingIn(root);
}

// --- applying changes ---------------------------------------------------------

// Tells a shell's navigator that its pages go (top first), before the shell
// itself goes, so that its observers end at depth 0.
void Stacks::clearNested(Entry& entry)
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

void Stacks::applyChange(Change& change, std::any& popValue)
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

    if (change.removal == Removal::replaced && removed.size() == 1 && change.add.size() == 1 && navigator) {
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

void Stacks::apply(Transaction& tx)
{
    touched = true;
    for (Change& change : tx.changes)
        applyChange(change, tx.popValue);
    tx.changes.clear();
    tx.built.clear();
}

} // namespace router_detail
