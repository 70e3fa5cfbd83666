#include "auth/post_auth_navigation.h"

#include "account_state/team_context_view_model.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/debug_print.h"

namespace {

// The membership for the remembered leader, if one is remembered and still
// among the memberships.
std::optional<SessionTeamMembership> rememberedTeam(
    const NavigationContext& context, const SessionContext& session)
{
    if (!context.teamContext)
        return std::nullopt;
    const std::optional<QString> last = context.teamContext->getLastLeaderId();
    if (!last)
        return std::nullopt;
    return session.membershipFor(*last);
}

void makeCurrent(const NavigationContext& context, const SessionTeamMembership& membership)
{
    if (context.teamContext)
        context.teamContext->setCurrentTeam(membership.leaderId, membership);
}

void ownerPath(const NavigationContext& context, const SessionContext& session)
{
    if (!session.ownWorkspace || !session.ownWorkspace->onboardingComplete) {
        context.navigate(RoleBasedNavigation::onboardingWalker);
        return;
    }
    const QList<SessionTeamMembership> memberships = session.memberships();
    if (!memberships.isEmpty()) {
        if (const std::optional<SessionTeamMembership> team = rememberedTeam(context, session)) {
            debugPrint(QStringLiteral("[PostAuthNav] Operator restoring team context: ") + team->leaderName);
            makeCurrent(context, *team);
        }
        if (context.teamContext)
            context.teamContext->setAvailableTeams(memberships);
    }
    debugPrint(QStringLiteral("[PostAuthNav] Operator going to dashboard"));
    context.navigate(RoleBasedNavigation::homeForBreakpoint(context));
}

void singleTeamPath(const NavigationContext& context, const SessionContext& session)
{
    const QList<SessionTeamMembership> memberships = session.memberships();
    if (memberships.isEmpty()) {
        debugPrint(QStringLiteral("[PostAuthNav] ERROR: team member path but no memberships"));
    } else {
        debugPrint(
            QStringLiteral("[PostAuthNav] Setting team context for: ") + memberships.first().leaderName);
        makeCurrent(context, memberships.first());
    }
    context.navigate(RoleBasedNavigation::homeForBreakpoint(context));
}

void multiTeamPath(const NavigationContext& context, const SessionContext& session)
{
    if (session.memberships().isEmpty()) {
        debugPrint(QStringLiteral("[PostAuthNav] ERROR: multi-team member path but no memberships"));
        context.navigate(RoleBasedNavigation::homeForBreakpoint(context));
        return;
    }
    if (const std::optional<SessionTeamMembership> team = rememberedTeam(context, session)) {
        debugPrint(QStringLiteral("[PostAuthNav] Restoring last team: ") + team->leaderName);
        makeCurrent(context, *team);
        context.navigate(RoleBasedNavigation::homeForBreakpoint(context));
        return;
    }
    debugPrint(QStringLiteral("[PostAuthNav] Showing team selector"));
    context.navigate(RoleBasedNavigation::teamSelector);
}

} // namespace

void PostAuthNavigation::handlePostAuth(const NavigationContext& context, const SessionContext& session)
{
    const qsizetype teams = session.memberships().size();
    debugPrint(QStringLiteral("[PostAuthNav] capacities — hasOwnWorkspace=")
        + (session.hasOwnWorkspace ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(" teamMemberships=") + QString::number(teams) + QStringLiteral(" supporterOf=")
        + QString::number(session.supporterOf.size()));
    // The consent gate comes first: agreeing there records the consent in
    // the held context and runs this again.
    if (session.aiConsent && session.aiConsent->requiresConsent && !session.aiConsent->granted) {
        debugPrint(QStringLiteral("[PostAuthNav] AI consent not given yet, going to the consent page"));
        context.navigate(RoleBasedNavigation::aiConsent);
        return;
    }
    if (session.hasOwnWorkspace) {
        ownerPath(context, session);
    } else if (teams == 1) {
        singleTeamPath(context, session);
    } else if (teams > 1) {
        multiTeamPath(context, session);
    } else if (!session.supporterOf.isEmpty()) {
        debugPrint(QStringLiteral("[PostAuthNav] Supporter going to supporter-home"));
        context.navigate(RoleBasedNavigation::supporterHome);
    } else {
        context.navigate(RoleBasedNavigation::onboardingWalker);
    }
}
