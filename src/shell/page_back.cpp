#include "shell/page_back.h"

#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "navigation/navigation_history.h"
#include "navigation/router.h"

#include <QString>
#include <QWidget>

namespace page_back {

QString fallbackFor(QWidget* from)
{
    return RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(from));
}

void run(QWidget* from)
{
    NavigationHistory::instance().stepBack(routerFor(from), fallbackFor(from));
}

} // namespace page_back
