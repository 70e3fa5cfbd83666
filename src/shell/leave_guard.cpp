#include "shell/leave_guard.h"

#include "base/async.h"
#include "navigation/router.h"

#include <QEvent>
#include <QWidget>

LeaveGuard::LeaveGuard(QWidget* page, LeaveGuardHooks hooks)
    : QObject(page)
    , _page(page)
    , _hooks(std::move(hooks))
{
    page->installEventFilter(this);
    if (page->isVisible())
        watchRouter();
}

LeaveGuard::~LeaveGuard() = default;

bool LeaveGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _page && event->type() == QEvent::Show)
        watchRouter();
    return QObject::eventFilter(watched, event);
}

void LeaveGuard::watchRouter()
{
    QPointer<LeaveGuard> self(this);
    _leaveCheck.shown(_page, [self]() -> QCoro::Task<bool> {
        if (!self || self->_left || !self->_hooks.isDirty || !self->_hooks.isDirty())
            co_return true;
        co_return co_await self->askToLetGo();
    });
}

QCoro::Task<bool> LeaveGuard::askToLetGo()
{
    if (_asking)
        co_return false;
    QPointer<LeaveGuard> self(this);
    _asking = true;
    std::optional<UnsavedChangesChoice> choice;
    if (_hooks.ask) {
        choice = co_await _hooks.ask();
    } else {
        const QString message = _hooks.message;
        const QString title = _hooks.title;
        choice = co_await showElegantUnsavedChanges(_page, message, title);
    }
    if (!self)
        co_return true;
    bool go = choice == UnsavedChangesChoice::discard;
    if (choice == UnsavedChangesChoice::save) {
        go = !_hooks.save || co_await _hooks.save();
        if (!self)
            co_return go;
        if (!go)
            Q_EMIT saveFailed();
    }
    _asking = false;
    // The navigation goes on to where it was headed.
    if (go)
        _left = true;
    co_return go;
}

std::function<void()> LeaveGuard::backStep()
{
    QPointer<LeaveGuard> self(this);
    return [self] {
        if (self)
            runDetached(self->requestLeave());
    };
}

QCoro::Task<> LeaveGuard::requestLeave()
{
    if (_asking || _left)
        co_return;
    if (!_hooks.isDirty || !_hooks.isDirty()) {
        leaveNow();
        co_return;
    }
    QPointer<LeaveGuard> self(this);
    _asking = true;
    std::optional<UnsavedChangesChoice> choice;
    if (_hooks.ask) {
        choice = co_await _hooks.ask();
    } else {
        const QString message = _hooks.message;
        const QString title = _hooks.title;
        choice = co_await showElegantUnsavedChanges(_page, message, title);
    }
    if (!self)
        co_return;
    if (choice == UnsavedChangesChoice::save && _hooks.save) {
        const bool saved = co_await _hooks.save();
        if (!self)
            co_return;
        _asking = false;
        if (saved)
            leaveNow();
        else
            Q_EMIT saveFailed();
        co_return;
    }
    _asking = false;
    if (choice == UnsavedChangesChoice::save || choice == UnsavedChangesChoice::discard)
        leaveNow();
}

void LeaveGuard::leaveNow()
{
    if (_left)
        return;
    _left = true;
    if (_hooks.leave) {
        _hooks.leave();
        return;
    }
    Router* router = routerFor(_page);
    if (!router)
        return;
    const QString fallback = _hooks.fallbackRoute;
    router->runUnasked([router, fallback] { router->backOr(fallback); });
}
