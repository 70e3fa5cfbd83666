#include "navigation/router_leave_checks.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <exception>

namespace router_detail {

LeaveChecks::LeaveChecks(QObject* owner, std::function<bool(const QWidget*)> onStacks)
    : _owner(owner)
    , _onStacks(std::move(onStacks))
{ }

LeaveChecks::~LeaveChecks()
{
    QObject::disconnect(_askedPageGone);
}

void LeaveChecks::set(QWidget* page, Check check)
{
    if (!page)
        return;
    std::erase_if(_slots, [page](const Slot& slot) { return !slot.page || slot.page == page; });
    if (check)
        _slots.push_back(Slot { page, std::move(check) });
}

bool LeaveChecks::any()
{
    std::erase_if(_slots, [](const Slot& slot) { return !slot.page || !slot.check; });
    return !_slots.empty();
}

void LeaveChecks::runUnasked(const std::function<void()>& navigation)
{
    struct Scope {
        int& depth;
        explicit Scope(int& d)
            : depth(d)
        {
            ++depth;
        }
        ~Scope() { --depth; }
    } scope(_unaskedDepth);
    if (navigation)
        navigation();
}

void LeaveChecks::endAsking()
{
    _asking = false;
    ++_generation;
    QObject::disconnect(_askedPageGone);
}

bool LeaveChecks::hold(const std::vector<QWidget*>& leavers, std::function<void()> retry)
{
    const Slot* found = nullptr;
    for (QWidget* page : leavers) {
        for (const Slot& slot : _slots) {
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
    if (_asking) {
        debugPrint(QStringLiteral("[Router] A leave check is already asking; the navigation was dropped"));
        return true;
    }
    _asking = true;
    const quint64 generation = ++_generation;
    QPointer<QWidget> page = found->page;
    Check check = found->check;
    _askedPageGone = QObject::connect(page, &QObject::destroyed, _owner, [this] { endAsking(); });
    runDetached(ask(QPointer<QObject>(_owner), this, page, check, generation, std::move(retry)));
    return true;
}

QCoro::Task<> LeaveChecks::ask(QPointer<QObject> owner, LeaveChecks* self, QPointer<QWidget> page,
    Check check, quint64 generation, std::function<void()> retry)
{
    bool mayLeave = false;
    try {
        mayLeave = co_await check();
    } catch (...) {
        debugPrint(
            QStringLiteral("[Router] A leave check failed: ") + describeException(std::current_exception()));
    }
    if (!owner)
        co_return; // the router, and these checks with it, are gone
    if (self->_generation != generation)
        co_return; // the page went away mid-question
    self->endAsking();
    if (!page || !self->_onStacks(page)) {
        debugPrint(QStringLiteral("[Router] The page asked to leave is gone; the navigation was dropped"));
        co_return;
    }
    if (mayLeave)
        retry();
}

} // namespace router_detail
