#pragma once

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace router_detail {

// The "may I leave?" checks of the pages on a router's stacks, and the one
// question that may be open at a time. A navigation that would take a page
// with a check off its stack is held while the check asks and runs (its
// `retry`) on yes; on no, or when the page goes away mid-question, it is
// dropped.
class LeaveChecks {
public:
    using Check = std::function<QCoro::Task<bool>()>;

    // `owner` (the router) outlives the questions' answers it waits for;
    // `onStacks` tells whether a page is still shown by it.
    LeaveChecks(QObject* owner, std::function<bool(const QWidget*)> onStacks);
    ~LeaveChecks();
    LeaveChecks(const LeaveChecks&) = delete;
    LeaveChecks& operator=(const LeaveChecks&) = delete;

    // Registers `check` for `page` (replacing its previous one); an empty
    // check removes it.
    void set(QWidget* page, Check check);
    // Whether some page has a check.
    bool any();
    // Whether a navigation asked for now is made without asking (inside
    // runUnasked()); read it when the navigation is asked for, not when it
    // runs.
    bool unasked() const { return _unaskedDepth > 0; }
    // Starts the check of the first of `leavers` that has one; true when the
    // navigation must not run now (asked, or dropped because a question is
    // already open). `retry` runs after a yes, not asked again.
    bool hold(const std::vector<QWidget*>& leavers, std::function<void()> retry);
    // Runs `navigation` with no check asked.
    void runUnasked(const std::function<void()>& navigation);
    // Whether a question waits for its answer.
    bool asking() const { return _asking; }

private:
    struct Slot {
        QPointer<QWidget> page;
        Check check;
    };

    static QCoro::Task<> ask(QPointer<QObject> owner, LeaveChecks* self, QPointer<QWidget> page, Check check,
        quint64 generation, std::function<void()> retry);
    void endAsking();

    QObject* _owner;
    std::function<bool(const QWidget*)> _onStacks;
    std::vector<Slot> _slots;
    int _unaskedDepth = 0;
    bool _asking = false;
    quint64 _generation = 0;
    QMetaObject::Connection _askedPageGone;
};

} // namespace router_detail
