#pragma once

#include "data/account/session_team_membership.h"
#include "data/account/team_member_permissions.h"
#include "data/core/subject.h"
#include "data/dashboard/home_widget.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The signed-in user's relation to the team whose data the home pages show;
// the pages hand it down to what they build and filter their tiles by it.
struct HomeContextBridge {
    bool hasOwnWorkspace = false; // the user leads a workspace of their own
    bool hasTeamMemberships = false;
    std::optional<SessionTeamMembership> currentMembership; // the acting membership
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    // Compared by identity (a newly built equal object still rebuilds).
    std::shared_ptr<const TeamMemberPermissions> permissions;
    std::optional<Subject> currentSubject;

    // While the user acts for another leader the acting membership's flags
    // decide: owning a workspace of one's own grants nothing in another
    // team. Without an acting membership, the own workspace grants
    // everything; otherwise the flags decide (unknown keys are denied).
    bool hasPermission(const QString& key) const;
    // Whether tiles are shown without filtering.
    bool grantsEverything() const { return hasOwnWorkspace && !currentMembership; }
    // Whether pages built from `previous` must be rebuilt.
    bool updateShouldNotify(const HomeContextBridge& previous) const;
};

namespace WidgetPermissionFilter {
// The permission the tile's module needs, from the first part of its id
// (before the first underscore, lower-cased); none for modules open to all.
std::optional<QString> getRequiredPermission(const QString& widgetId);
// The tiles the user may see, in their order; all of them without a bridge.
QList<HomeWidget> filter(const QList<HomeWidget>& widgets, const HomeContextBridge* bridge);
} // namespace WidgetPermissionFilter
