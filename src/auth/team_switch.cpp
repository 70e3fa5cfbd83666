#include "auth/team_switch.h"

#include "account_state/team_context_view_model.h"
#include "auth/account_scope_end.h"
#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "net/shared_flight.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

const QString TeamSwitch::switchingRoute = QStringLiteral("/switching");
const QString TeamSwitch::timeoutMessage
    = QStringLiteral("Couldn't reach the server. Check your connection and try again.");
const QString TeamSwitch::failureMessage
    = QStringLiteral("Something went wrong while switching. Please try again.");

namespace {

bool g_tapAccepted = false;
quint64 g_tapGeneration = 0;

// Takes the tap when none was accepted in the last 500 ms.
bool acceptTap()
{
    if (g_tapAccepted)
        return false;
    g_tapAccepted = true;
    const quint64 generation = ++g_tapGeneration;
    QTimer::singleShot(TeamSwitch::tapGuard, QCoreApplication::instance(), [generation] {
        if (generation == g_tapGeneration)
            g_tapAccepted = false;
    });
    return true;
}

void openSwitchingPage(const NavigationContext& context, const QString& label, const RouteExtra& extra)
{
    if (!acceptTap())
        return;
    context.navigate(TeamSwitch::switchingLocation(label), extra);
}

struct RunState {
    bool cancelled = false; // the time limit passed; the steps stop
    bool succeeded = false;
    QString error;
};

QCoro::Task<> runSteps(NavigationContext context, std::optional<SessionTeamMembership> target,
    QPointer<AuthService> auth, std::shared_ptr<RunState> state, std::shared_ptr<SharedFlight<bool>> finished)
{
    try {
        QPointer<TeamContextViewModel> team = context.teamContext;
        if (!team || !auth)
            throw std::runtime_error("the acting-team notifier or the authentication service is gone");
        if (target)
            team->setCurrentTeam(target->leaderId, *target);
        else
            team->clearAndNavigateToPersonal();

        auth->clearSessionContext();
        const std::optional<SessionContext> session = co_await auth->fetchSessionContextWithRetry(3);
        if (state->cancelled)
            co_return;
        if (!session)
            throw std::runtime_error("Session fetch returned null for new team context");

        co_await TeamSwitch::flushTeamCaches();
        if (state->cancelled)
            co_return;
        if (!team || !auth)
            throw std::runtime_error("the acting-team notifier or the authentication service is gone");
        if (!session->memberships().isEmpty())
            team->setAvailableTeams(session->memberships());
        context.navigate(RoleBasedNavigation::getHomeRouteSync(context, auth->sessionContext()));
        state->succeeded = true;
    } catch (const std::exception& e) {
        state->error = QString::fromUtf8(e.what());
    }
    finished->complete(true);
}

} // namespace

QString TeamSwitch::switchingLocation(const QString& label)
{
    return switchingRoute + QStringLiteral("?target=") + QString::fromLatin1(QUrl::toPercentEncoding(label));
}

void TeamSwitch::switchToTeam(const NavigationContext& context, const SessionTeamMembership& membership)
{
    openSwitchingPage(context, membership.leaderName, RouteExtra::of(membership));
}

void TeamSwitch::switchToPersonal(const NavigationContext& context)
{
    openSwitchingPage(context, QStringLiteral("your account"), RouteExtra());
}

void TeamSwitch::resetTapGuardForTesting()
{
    g_tapAccepted = false;
    ++g_tapGeneration;
}

QCoro::Task<> TeamSwitch::flushTeamCaches()
{
    co_await endAccountScope(ScopeEnd::teamSwitch);
}

QCoro::Task<TeamSwitch::Outcome> TeamSwitch::run(
    NavigationContext context, std::optional<SessionTeamMembership> target)
{
    return run(std::move(context), std::move(target), AuthService::instance());
}

QCoro::Task<TeamSwitch::Outcome> TeamSwitch::run(
    NavigationContext context, std::optional<SessionTeamMembership> target, AuthService& auth)
{
    QPointer<TeamContextViewModel> team = context.teamContext;
    const std::optional<QString> previousLeader = team ? team->leaderId() : std::nullopt;
    const std::optional<SessionTeamMembership> previousTeam = team ? team->currentTeam() : std::nullopt;

    auto state = std::make_shared<RunState>();
    auto finished = std::make_shared<SharedFlight<bool>>();
    QTimer::singleShot(switchLimit, QCoreApplication::instance(), [finished] { finished->complete(false); });
    runDetached(runSteps(context, std::move(target), QPointer<AuthService>(&auth), state, finished));
    const bool inTime = co_await finished->wait();

    if (inTime && state->succeeded)
        co_return Outcome { true, false, QString() };

    state->cancelled = true;
    const QString error = inTime ? state->error
                                 : QStringLiteral("the switch did not finish within ")
            + QString::number(switchLimit.count()) + QStringLiteral(" seconds");
    debugPrint(QStringLiteral("[TeamSwitchingPage] Switch failed: ") + error);
    if (team) {
        if (previousLeader && previousTeam)
            team->setCurrentTeam(*previousLeader, *previousTeam);
        else
            team->clearAndNavigateToPersonal();
    }
    co_return Outcome { false, !inTime, inTime ? failureMessage : timeoutMessage };
}
