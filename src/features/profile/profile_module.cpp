#include "features/profile/profile_module.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/permission_utils.h"
#include "auth/session_context_cache.h"
#include "features/profile/brand_kit_page.h"
#include "features/profile/leader_profile_page.h"
#include "features/profile/profile_page.h"
#include "features/profile/research_context_page.h"
#include "features/profile/what_i_make_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

namespace {

// A section needing a permission shows for the leader and for a member the
// acting membership grants it.
bool memberMay(const QString& permission)
{
    const TeamContextViewModel& team = TeamContextViewModel::instance();
    return !PermissionUtils::isTeamMember(&team) || PermissionUtils::hasPermission(&team, permission);
}

// The hub's gates from the signed-in account.
ProfileServices profileHubServices()
{
    ProfileServices services;
    services.sectionGate = &memberMay;
    return services;
}

// The landing page's session, gates and banner from the signed-in account.
ProfileServices leaderProfileServices()
{
    ProfileServices services;
    services.sessionContext = []() -> QCoro::Task<std::optional<SessionContext>> {
        co_return co_await SessionContextCache::getSessionContext(AuthService::instance());
    };
    services.sectionGate = &memberMay;
    services.actingFor = []() -> std::optional<QString> {
        const TeamContextViewModel& team = TeamContextViewModel::instance();
        if (!PermissionUtils::isTeamMember(&team))
            return std::nullopt;
        const std::optional<SessionTeamMembership>& membership = team.currentTeam();
        const std::optional<User>& user = AuthService::instance().currentUser();
        if (!membership || !user || user->id.isEmpty() || membership->leaderId == user->id)
            return std::nullopt;
        return membership->leaderName;
    };
    return services;
}

} // namespace

FeatureModule profileModule()
{
    FeatureModule module;
    module.name = QStringLiteral("profile");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/profile"),
            [](const RouteState&) -> QWidget* { return new ProfilePage(profileHubServices()); });
        RouteRegistry::setPage(QStringLiteral("/profile/research-context"),
            [](const RouteState&) -> QWidget* { return new ResearchContextRoutePage; });
        // The research context on its own: the page reads the text itself.
        RouteRegistry::setPage(QStringLiteral("/profile/relevance"),
            [](const RouteState&) -> QWidget* { return new ResearchContextPage; });
        RouteRegistry::setPage(QStringLiteral("/unified-home/profile"),
            [](const RouteState&) -> QWidget* { return new LeaderProfilePage(leaderProfileServices()); });
        RouteRegistry::setPage(QStringLiteral("/profile/brand-kit"),
            [](const RouteState&) -> QWidget* { return new BrandKitPage; });
        RouteRegistry::setPage(QStringLiteral("/profile/what-i-make"),
            [](const RouteState&) -> QWidget* { return new WhatIMakePage; });
    };
    return module;
}
