#include "auth/role_based_navigation.h"

#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "base/debug_print.h"

#include <QPointer>

const QString RoleBasedNavigation::dashboard = QStringLiteral("/dashboard");
const QString RoleBasedNavigation::unifiedHome = QStringLiteral("/unified-home");
const QString RoleBasedNavigation::supporterHome = QStringLiteral("/supporter-home");
const QString RoleBasedNavigation::teamSelector = QStringLiteral("/team-selector");
const QString RoleBasedNavigation::onboardingWalker = QStringLiteral("/onboarding/walker");
const QString RoleBasedNavigation::aiConsent = QStringLiteral("/onboarding/ai-consent");
const QString RoleBasedNavigation::login = QStringLiteral("/login");

namespace {

bool hasCurrentTeam(const NavigationContext& context)
{
    return context.teamContext && context.teamContext->hasCurrentTeam();
}

} // namespace

QString RoleBasedNavigation::homeForWidth(int windowWidth)
{
    return windowWidth >= expandedMinWidth ? dashboard : unifiedHome;
}

QString RoleBasedNavigation::homeForBreakpoint(const NavigationContext& context)
{
    return homeForWidth(context.width());
}

QString RoleBasedNavigation::homeOf(const SessionContext& session, int windowWidth)
{
    if (session.hasOwnWorkspace) {
        if (!session.ownWorkspace || !session.ownWorkspace->onboardingComplete)
            return onboardingWalker;
        return homeForWidth(windowWidth);
    }
    if (session.memberships().isEmpty())
        return session.supporterOf.isEmpty() ? onboardingWalker : supporterHome;
    return homeForWidth(windowWidth);
}

QString RoleBasedNavigation::getHomeRouteSync(
    const NavigationContext& context, const std::optional<SessionContext>& session)
{
    if (session)
        return homeOf(*session, context.width());
    // Signed in with the held session context just cleared (the end of
    // onboarding clears it): the home for the width, never the sign-in page.
    if (hasCurrentTeam(context) || authState().isAuthenticated())
        return homeForBreakpoint(context);
    debugPrint(QStringLiteral("[RoleBasedNav] No cached session - forcing re-auth"));
    return login;
}

QString RoleBasedNavigation::getHomeRouteSync(const NavigationContext& context)
{
    return getHomeRouteSync(context, AuthService::instance().sessionContext());
}

QCoro::Task<QString> RoleBasedNavigation::getHomeRoute(NavigationContext context)
{
    return getHomeRoute(std::move(context), AuthService::instance());
}

QCoro::Task<QString> RoleBasedNavigation::getHomeRoute(NavigationContext context, AuthService& auth)
{
    try {
        const std::optional<SessionContext> session = co_await auth.fetchSessionContext();
        if (session && context.isMounted())
            co_return homeOf(*session, context.width());
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[RoleBasedNav] Error fetching session context: ") + QString::fromUtf8(e.what()));
    }
    if (context.isMounted() && hasCurrentTeam(context))
        co_return homeForBreakpoint(context);
    debugPrint(QStringLiteral("[RoleBasedNav] \u26A0\uFE0F No session context - forcing re-auth"));
    co_return login;
}

bool RoleBasedNavigation::canAccessRoute(const NavigationContext& context, const QString& route)
{
    return canAccessRoute(context, route, AuthService::instance().sessionContext());
}

bool RoleBasedNavigation::canAccessRoute(
    const NavigationContext& context, const QString& route, const std::optional<SessionContext>& session)
{
    static const QStringList openToEveryone = { QStringLiteral("/profile"), QStringLiteral("/settings"),
        QStringLiteral("/notifications"), QStringLiteral("/contact") };
    if (openToEveryone.contains(route))
        return true;
    if (!context.teamContext)
        return false;
    if (!context.teamContext->hasCurrentTeam())
        return session && session->hasOwnWorkspace;

    // "/office" needs a flag no membership holds, so only owners see it.
    static const QHash<QString, QString> memberRoutes = {
        { QStringLiteral("/tasks"), QStringLiteral("task_view") },
        { QStringLiteral("/calendar"), QStringLiteral("calendar_view") },
        { QStringLiteral("/content"), QStringLiteral("content_management") },
        { QStringLiteral("/associates"), QStringLiteral("team_view") },
        { QStringLiteral("/notes"), QStringLiteral("notes_management") },
        { QStringLiteral("/analytics"), QStringLiteral("analytics_access") },
        { QStringLiteral("/goals"), QStringLiteral("goals_view") },
        { QStringLiteral("/contacts"), QStringLiteral("contacts_view") },
    };
    const auto it = memberRoutes.constFind(route);
    return it != memberRoutes.constEnd() && context.teamContext->hasPermission(*it);
}
