#pragma once

#include "auth/navigation_context.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/account/session_team_membership.h"
#include "features/team_switching/team_switching_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct TeamSwitchingState {
    QString target; // the label of the destination ("account" when the route names none)
    // The newest attempt of the switch: it fails with its message.
    LoadOnly attempt;
    QString previousLeaderName; // empty: the switch started from the own account

    bool attempting() const { return attempt.isLoading(); }
    // The message of the failed attempt.
    std::optional<QString> error() const { return attempt.failure(); }

    friend bool operator==(const TeamSwitchingState&, const TeamSwitchingState&) = default;
};

// The switching page's state: it captures the team that is acting when the
// page opens, runs the switch toward the destination (at most one attempt at
// a time) and, after a failure, offers to try again or to stay on the team
// that was restored.
class TeamSwitchingViewModel : public StateViewModel<TeamSwitchingState> {
    Q_OBJECT
public:
    TeamSwitchingViewModel(NavigationContext navigation, QString target,
        std::optional<SessionTeamMembership> destination, TeamSwitchingServices services = {},
        QObject* parent = nullptr);

    // Captures the acting team and starts the first attempt.
    void start();
    // After a failure: another attempt toward the same destination.
    void retry();
    // After a failure: the home route, without another attempt.
    void stay();

    // "Stay on <leader>" or "Stay on your account".
    QString stayLabel() const;
    // The loader's line: "Switching to <target>...".
    QString loaderText() const;

private:
    void beginAttempt();
    QCoro::Task<> doAttempt(LoadState::Ticket ticket);

    NavigationContext _navigation;
    std::optional<SessionTeamMembership> _destination;
    TeamSwitchingServices _services;
};
