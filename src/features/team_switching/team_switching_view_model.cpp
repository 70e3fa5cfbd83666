#include "features/team_switching/team_switching_view_model.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"

#include <QPointer>

TeamSwitchingViewModel::TeamSwitchingViewModel(NavigationContext navigation, QString target,
    std::optional<SessionTeamMembership> destination, TeamSwitchingServices services, QObject* parent)
    : StateViewModel(parent)
    , _navigation(std::move(navigation))
    , _destination(std::move(destination))
    , _services(std::move(services))
{
    _state.target = target.isEmpty() ? QStringLiteral("account") : std::move(target);
}

void TeamSwitchingViewModel::start()
{
    if (!_state.attempt.isIdle())
        return;
    // The team to go back to is the one acting now; the switch itself
    // restores it on failure, so later attempts find it acting again.
    const TeamContextViewModel* team = _navigation.teamContext;
    const std::optional<SessionTeamMembership> previous = team ? team->currentTeam() : std::nullopt;
    const bool restorable = previous && team && team->leaderId();
    _state.previousLeaderName = restorable ? previous->leaderName : QString();
    beginAttempt();
}

void TeamSwitchingViewModel::retry()
{
    if (_state.attempting())
        return;
    beginAttempt();
}

void TeamSwitchingViewModel::stay()
{
    if (_state.attempting())
        return;
    _navigation.navigate(_services.homeFor(_navigation));
}

QString TeamSwitchingViewModel::stayLabel() const
{
    if (_state.previousLeaderName.isEmpty())
        return QStringLiteral("Stay on your account");
    return QStringLiteral("Stay on ") + _state.previousLeaderName;
}

QString TeamSwitchingViewModel::loaderText() const
{
    return QStringLiteral("Switching to ") + _state.target + QStringLiteral("...");
}

void TeamSwitchingViewModel::beginAttempt()
{
    const LoadState::Ticket ticket = _state.attempt.begin();
    Q_EMIT changed();
    runDetached(doAttempt(ticket));
}

QCoro::Task<> TeamSwitchingViewModel::doAttempt(LoadState::Ticket ticket)
{
    QPointer<TeamSwitchingViewModel> guard(this);
    const TeamSwitch::Outcome outcome = co_await _services.run(_navigation, _destination);
    if (!guard || !_state.attempt.isCurrent(ticket))
        co_return;
    if (outcome.succeeded) {
        // The switch has gone home already; the page is on its way out.
        _state.attempt.set({});
    } else {
        _state.attempt.fail(outcome.message.isEmpty() ? QStringLiteral("Switch failed") : outcome.message);
    }
    Q_EMIT changed();
}
