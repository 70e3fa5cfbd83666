#include "shell/page_back.h"

#include "account_state/auth_state.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "navigation/navigation_history.h"
#include "navigation/router.h"

#include <QString>
#include <QWidget>

namespace page_back {

QString fallbackFor(QWidget* from)
{
    const NavigationContext context = NavigationContext::forWidget(from);
    const QString home = RoleBasedNavigation::getHomeRouteSync(context);
    if (home == RoleBasedNavigation::login && authState().isAuthenticated())
        return RoleBasedNavigation::homeForBreakpoint(context);
    return home;
}

void run(QWidget* from)
{
    NavigationHistory::instance().stepBack(routerFor(from), fallbackFor(from));
}

} // namespace page_back
