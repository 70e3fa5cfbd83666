#include "platform/memory_window_manager.h"

#include "base/after_frame.h"

QCoro::Task<> MemoryWindowManager::initialize()
{
    ++_initializeCount;
    if (!_initializeFailure.isEmpty())
        throw WindowManagerError(_initializeFailure.toStdString());
    if (_becomesReady)
        afterFrame(this, [this] { reportReadyToShow(); });
    co_return;
}

void MemoryWindowManager::waitUntilReadyToShow(std::function<void()> callback)
{
    if (!callback)
        return;
    _readyCallbacks.push_back(std::move(callback));
    if (_ready)
        afterFrame(this, [this] { reportReadyToShow(); });
}

void MemoryWindowManager::reportReadyToShow()
{
    _ready = true;
    auto callbacks = std::move(_readyCallbacks);
    _readyCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
}

void MemoryWindowManager::show()
{
    ++_showCount;
    _visible = true;
    if (_minimized) {
        _minimized = false;
        emit windowStateChanged();
    }
    report();
}

void MemoryWindowManager::focus()
{
    ++_focusCount;
    if (_visible && !_minimized)
        setActive(true);
}

void MemoryWindowManager::setActive(bool active)
{
    _active = active;
    report();
}

void MemoryWindowManager::maximize()
{
    _visible = true;
    _minimized = false;
    _maximized = true;
    emit windowStateChanged();
    report();
}

void MemoryWindowManager::restore()
{
    _minimized = false;
    _maximized = false;
    emit windowStateChanged();
    report();
}

void MemoryWindowManager::minimize()
{
    _minimized = true;
    _active = false;
    emit windowStateChanged();
    report();
}

void MemoryWindowManager::close()
{
    _visible = false;
    _active = false;
    report();
}
