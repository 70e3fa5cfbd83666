#pragma once

#include "data/account/session_team_membership.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AuthService;
struct NavigationContext;

// A team switch: acting for another leader, or back for oneself. The team
// switchers call switchToTeam()/switchToPersonal(), which open the switching
// page ("/switching?target=<label>" with the membership as the navigation's
// extra). The page runs run(), which swaps the acting team, reads the
// session context again, clears everything cached for the previous team and
// goes home; on failure it restores the previous team.
class TeamSwitch {
public:
    // Taps within this time of an accepted switch are ignored.
    static constexpr std::chrono::milliseconds tapGuard { 500 };
    // The whole switch must finish within this time.
    static constexpr std::chrono::seconds switchLimit { 15 };

    static const QString switchingRoute; // "/switching"
    static const QString timeoutMessage; // "Couldn't reach the server. ..."
    static const QString failureMessage; // "Something went wrong while switching. ..."

    // Opens the switching page for `membership`. Ignored while a switch was
    // accepted less than 500 ms ago. A failing navigation reaches the caller.
    static void switchToTeam(const NavigationContext& context, const SessionTeamMembership& membership);
    // The same for the user's own account ("your account").
    static void switchToPersonal(const NavigationContext& context);
    // The location switchToTeam() opens for a team labelled `label`.
    static QString switchingLocation(const QString& label);

    // Ends the account scope for the team switch (endAccountScope()): the
    // data cache (all but the signed-in user) and the session context cache
    // are cleared, the scope's objects are destroyed and every team-bound
    // reset registered with the scope runs (the dashboard registers the
    // reset of its engine and of its configuration there; a failing reset
    // is ignored); the service locator is told last. Only a failure to clear
    // the data cache reaches the caller.
    static QCoro::Task<> flushTeamCaches();

    struct Outcome {
        bool succeeded = false;
        bool timedOut = false;
        QString message; // for the user; empty on success
    };
    // The switching page's work, limited to 15 seconds as a whole. `target`
    // is the membership to act for, nothing for the own account. Navigates
    // home on success; on failure or time-out restores the team that was
    // current before and answers the message to show with a retry.
    static QCoro::Task<Outcome> run(
        NavigationContext context, std::optional<SessionTeamMembership> target, AuthService& auth);
    static QCoro::Task<Outcome> run(NavigationContext context, std::optional<SessionTeamMembership> target);

    // Tests only: forget an accepted tap at once.
    static void resetTapGuardForTesting();
};
