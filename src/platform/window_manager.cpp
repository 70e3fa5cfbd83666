#include "platform/window_manager.h"

#include "platform/desktop_window_manager.h"

namespace {
std::shared_ptr<WindowManager>& windowManagerSlot()
{
    static std::shared_ptr<WindowManager> manager;
    return manager;
}
} // namespace

QString lifecycleStateName(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        return QStringLiteral("resumed");
    case AppLifecycleState::inactive:
        return QStringLiteral("inactive");
    case AppLifecycleState::hidden:
        return QStringLiteral("hidden");
    case AppLifecycleState::paused:
        return QStringLiteral("paused");
    }
    return QStringLiteral("resumed");
}

WindowManager& WindowManager::instance()
{
    auto& manager = windowManagerSlot();
    if (!manager)
        manager = std::make_shared<DesktopWindowManager>(nullptr);
    return *manager;
}

void WindowManager::setInstance(std::shared_ptr<WindowManager> manager)
{
    windowManagerSlot() = std::move(manager);
}

AppLifecycleState WindowManager::lifecycleFor(bool visible, bool minimized, bool active)
{
    if (minimized)
        return AppLifecycleState::paused;
    if (!visible)
        return AppLifecycleState::hidden;
    return active ? AppLifecycleState::resumed : AppLifecycleState::inactive;
}

void WindowManager::updateLifecycle(bool visible, bool minimized, bool active)
{
    if (!_tracking) {
        if (!active || minimized || !visible)
            return;
        _tracking = true;
    }
    const AppLifecycleState next = lifecycleFor(visible, minimized, active);
    if (next == _lifecycle)
        return;
    _lifecycle = next;
    emit lifecycleStateChanged(lifecycleStateName(next));
}
