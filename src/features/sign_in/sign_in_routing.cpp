#include "features/sign_in/sign_in_routing.h"

#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/post_auth_navigation.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"

#include <QCoro/QCoroTimer>

namespace sign_in_routing {

QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(
    AuthService& auth, std::chrono::milliseconds pause, std::function<bool()> stillWanted)
{
    for (int attempt = 1; attempt <= sessionAttempts; ++attempt) {
        try {
            std::optional<SessionContext> context = co_await auth.fetchSessionContext();
            if (context)
                co_return context;
            debugPrint(
                QStringLiteral("[LoginScreen] Session context null on attempt ") + QString::number(attempt));
        } catch (...) {
            debugPrint(QStringLiteral("[LoginScreen] Error fetching session context (attempt ")
                + QString::number(attempt) + QStringLiteral("): ")
                + describeException(std::current_exception()));
        }
        if (attempt < sessionAttempts) {
            co_await QCoro::sleepFor(pause);
            if (stillWanted && !stillWanted())
                co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> routeAfterSignIn(
    NavigationContext navigation, std::optional<SessionContext> session, AuthService& auth)
{
    if (!navigation.isMounted())
        co_return;
    if (session) {
        PostAuthNavigation::handlePostAuth(navigation, *session);
        co_return;
    }
    const std::optional<User>& user = auth.currentUser();
    if (user && user->onboardingStatus == QLatin1String("PENDING")) {
        navigation.navigate(RoleBasedNavigation::onboardingWalker);
        co_return;
    }
    QCoro::Task<QString> home = RoleBasedNavigation::getHomeRoute(navigation, auth);
    const QString route = co_await std::move(home);
    navigation.navigate(route);
}

} // namespace sign_in_routing
