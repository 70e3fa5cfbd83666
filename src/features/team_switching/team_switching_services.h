#pragma once

#include "auth/navigation_context.h"
#include "auth/team_switch.h"
#include "data/account/session_team_membership.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// The team switching feature's seam. A default-constructed value uses the
// application's team switch (TeamSwitch::run with AuthService::instance());
// tests replace single members.
struct TeamSwitchingServices {
    // Runs the switch toward `target` (none: the own account) and answers how
    // it went; on success it has already gone home.
    std::function<QCoro::Task<TeamSwitch::Outcome>(
        NavigationContext context, std::optional<SessionTeamMembership> target)>
        runSwitch;
    // How the page navigates and tells whether it is mounted; unset:
    // NavigationContext::forWidget.
    std::function<NavigationContext(QWidget* page)> navigation;
    // The home route for the page's context; unset:
    // RoleBasedNavigation::getHomeRouteSync.
    std::function<QString(const NavigationContext& context)> homeRoute;

    QCoro::Task<TeamSwitch::Outcome> run(
        NavigationContext context, std::optional<SessionTeamMembership> target) const;
    NavigationContext navigationFor(QWidget* page) const;
    QString homeFor(const NavigationContext& context) const;
};
