#include "shell/context_utils.h"

#include "navigation/router.h"

#include <chrono>

namespace ContextUtils {

bool isMounted(const QWidget* page)
{
    return page != nullptr;
}

void safeNavigate(QWidget* page, const QString& location)
{
    QPointer<QWidget> guard(page);
    if (!guard)
        return;
    Router* router = routerFor(guard);
    if (router)
        router->go(location);
}

void safeExecute(QWidget* page, const std::function<void(QWidget* page)>& action)
{
    if (page && action)
        action(page);
}

void safeShowSnackBar(QWidget* page, const QString& message, ToastVariant variant)
{
    if (!page)
        return;
    ToastOptions options;
    options.variant = variant;
    options.duration = std::chrono::seconds(4);
    showToast(page, message, options);
}

} // namespace ContextUtils
