#include "pages/auth/sign_in_routes.h"

#include "config/routes/route_registry.h"
#include "pages/auth/account_deletion_page.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/login_screen.h"
#include "pages/auth/reset_password_screen.h"

void registerSignInRoutes()
{
    RouteRegistry::setPage(QStringLiteral("/login"), [](const RouteState&) { return new LoginScreen; });
    RouteRegistry::setPage(QStringLiteral("/collect-email"), [](const RouteState& state) {
        return new CollectEmailPage(state.queryParameter(QStringLiteral("state")));
    });
    RouteRegistry::setPage(QStringLiteral("/reset-password"), [](const RouteState& state) {
        return new ResetPasswordScreen(
            state.queryParameter(QStringLiteral("email")), state.queryParameter(QStringLiteral("token")), {});
    });
    RouteRegistry::setPage(
        QStringLiteral("/delete-account"), [](const RouteState&) { return new AccountDeletionPage; });
}
