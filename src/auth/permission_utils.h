#pragma once

#include "data/account/team_member_permissions.h"

#include <QString>

#include <optional>

class TeamContextViewModel;
struct NavigationContext;

// What the acting team member may open and do. The flags apply only while
// the user acts for a leader (the acting-team notifier holds a membership);
// a user who acts for nobody, or with no notifier at all, passes every check.
class PermissionUtils {
public:
    static bool isTeamMember(const TeamContextViewModel* teamContext);
    // True when acting for nobody; otherwise the current membership's flag
    // for the wire key (unknown keys are refused).
    static bool hasPermission(const TeamContextViewModel* teamContext, const QString& key);
    // The same with the application's acting-team notifier.
    static bool hasPermission(const QString& key);

    // The permission a route needs (the query is ignored; an exact entry,
    // else the first entry the path starts with), or nothing.
    static std::optional<QString> getRequiredPermission(const QString& route);
    // Nothing when the page may open. Otherwise the home route to open
    // instead; the "Access denied" toast is shown just after the current
    // frame, while the page is still there.
    static std::optional<QString> checkRoutePermission(
        const NavigationContext& context, const QString& route);

    static QString getPermissionDisplayName(const QString& key);
    static QString getRoleDisplayName(const QString& role);
    // How many of the 16 counted flags are granted.
    static int countEnabledPermissions(const TeamMemberPermissions& permissions);
};
