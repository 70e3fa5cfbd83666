#include "auth/navigation_context.h"

#include "navigation/router.h"

#include <QWidget>

namespace {
NavigationContext::WarningToast& presenterSlot()
{
    static NavigationContext::WarningToast presenter;
    return presenter;
}
} // namespace

void NavigationContext::navigate(const QString& location, const RouteExtra& extra) const
{
    if (isMounted() && go)
        go(location, extra);
}

void NavigationContext::warn(
    const QString& title, const QString& message, std::chrono::milliseconds duration) const
{
    if (isMounted() && showWarningToast)
        showWarningToast(title, message, duration);
}

void NavigationContext::setToastPresenter(WarningToast presenter)
{
    presenterSlot() = std::move(presenter);
}

NavigationContext NavigationContext::forWidget(QWidget* page)
{
    NavigationContext context;
    QPointer<QWidget> guard(page);
    context.mounted = [guard] { return !guard.isNull(); };
    context.windowWidth = [guard] { return guard ? guard->window()->width() : 0; };
    context.teamContext = &TeamContextViewModel::instance();
    context.go = [guard](const QString& location, const RouteExtra& extra) {
        Router* router = routerFor(guard);
        if (router)
            router->go(location, extra);
    };
    context.showWarningToast
        = [](const QString& title, const QString& message, std::chrono::milliseconds duration) {
              if (const WarningToast& presenter = presenterSlot())
                  presenter(title, message, duration);
          };
    return context;
}
