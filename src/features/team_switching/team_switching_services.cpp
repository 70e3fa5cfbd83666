#include "features/team_switching/team_switching_services.h"

#include "auth/role_based_navigation.h"

QCoro::Task<TeamSwitch::Outcome> TeamSwitchingServices::run(
    NavigationContext context, std::optional<SessionTeamMembership> target) const
{
    if (runSwitch)
        return runSwitch(std::move(context), std::move(target));
    return TeamSwitch::run(std::move(context), std::move(target));
}

NavigationContext TeamSwitchingServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

QString TeamSwitchingServices::homeFor(const NavigationContext& context) const
{
    return homeRoute ? homeRoute(context) : RoleBasedNavigation::getHomeRouteSync(context);
}
