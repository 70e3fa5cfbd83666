#include "shell/team_and_scope_slots.h"

#include "auth/role_based_navigation.h"
#include "navigation/route_registry.h"
#include "shell/scope_menu_column.h"
#include "shell/shell_slots.h"
#include "shell/team_pill.h"
#include "shell/team_selector_page.h"
#include "shell/team_switcher_popup.h"

#include <QPointer>

#include <memory>

void installTeamAndScopeSlots()
{
    ShellSlots& shellSlots = ShellSlots::instance();
    // The desktop pill: tapping it opens the switcher under the pill itself
    // with the memberships the pill shows.
    shellSlots.teamPill = [] {
        auto self = std::make_shared<QPointer<TeamPill>>();
        auto* pill = new TeamPill([self] {
            if (TeamPill* anchor = *self)
                showTeamSwitcherPopup(anchor, anchor->memberships());
        });
        *self = pill;
        pill->setObjectName(QStringLiteral("TeamPill"));
        return static_cast<QWidget*>(pill);
    };
    shellSlots.scopeMenuColumn = [] { return static_cast<QWidget*>(new ScopeMenuColumn); };
    RouteRegistry::setPage(
        RoleBasedNavigation::teamSelector, [](const RouteState&) { return new TeamSelectorRoutePage; });
}
