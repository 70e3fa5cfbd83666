#include "features/sign_in/sign_in_module.h"

#include "features/sign_in/account_deletion_page.h"
#include "features/sign_in/collect_email_page.h"
#include "features/sign_in/login_screen.h"
#include "features/sign_in/reset_password_screen.h"
#include "navigation/route_registry.h"

namespace {

void registerRoutes()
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

} // namespace

FeatureModule signInModule()
{
    FeatureModule module;
    module.name = QStringLiteral("sign_in");
    module.registerRoutes = registerRoutes;
    return module;
}
