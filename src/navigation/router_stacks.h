#pragma once

#include "navigation/page_transition.h"
#include "navigation/route_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <coroutine>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class RouterNavigator;
struct RouteNode;

// The router's stacks of pages: one per navigator (the root one, and one
// inside each shell on it), the changes made to them and what reads them.
namespace router_detail {

// The result slot of one push(): filled when the pushed page leaves its stack.
struct Completion {
    bool done = false;
    std::any value;
    std::coroutine_handle<> waiter;
};
using CompletionPtr = std::shared_ptr<Completion>;

// Fills `completion` with `value` (once); the awaiting coroutine resumes on
// the next event-loop turn, so that it never runs in the middle of a stack
// change and still runs after the router is gone.
void complete(const CompletionPtr& completion, std::any value);
// The value `completion` is filled with.
QCoro::Task<std::any> awaitCompletion(CompletionPtr completion);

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

    void rollback();
};

// Whether a go to `item` keeps `entry` (same route and page key, not
// stacked by a push).
bool reusable(const Entry& entry, const PlanItem& item);
// The visible top entry under `stack`: its top, or the top of the shell's
// nested stack there.
const Entry* deepestTop(const Stack& stack);

// The stacks of one router, from the root navigator's down.
class Stacks {
public:
    Stack root;
    PageTransitionHook transitionHook;
    // Set by apply(): some stack changed since it was last cleared.
    bool touched = false;

    // Applies the changes of `tx` in order, then forgets them.
    void apply(Transaction& tx);

    // The location of the visible top page ("" with no page).
    QString currentLocation() const;
    // The stacks from the root down through the visible shells.
    std::vector<Stack*> topChain() const;
    // The deepest stack of topChain() with a page to pop, and its top entry.
    std::pair<Stack*, Entry*> popTarget() const;
    Stack* findStack(const RouterNavigator* navigator) const;
    const Entry* findPage(const QWidget* page) const;
    // Whether `widget` is, or is inside, a page on the stacks.
    bool onStacks(const QWidget* widget) const;
    // The nested navigator `key` (the topmost), else null.
    RouterNavigator* findNavigator(const QString& key) const;

    // The pages a pop takes off.
    std::vector<QWidget*> popLeavers() const;
    // The pages a go to `items` takes off (everything when `items` is empty:
    // the error page replaces the lot).
    std::vector<QWidget*> goLeavers(std::span<const PlanItem> items) const;

    // Completes every push still waiting, empty (the router's end).
    void completeEverything();

private:
    void applyChange(Change& change, std::any& popValue);
    // Tells a shell's navigator that its pages go (top first), before the
    // shell itself goes, so that its observers end at depth 0.
    static void clearNested(Entry& entry);
};

} // namespace router_detail
