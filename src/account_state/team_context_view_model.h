#pragma once

#include "data/account/session_context.h"
#include "data/account/session_team_membership.h"
#include "data/account/team_member_permissions.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The team the user acts in: the leader acted for, the current membership
// and its permissions, and the memberships the user can switch between.
// Starts with no team selected (the user acts for themselves).
//
// Writes the preferences value "lastLeaderId", which the HTTP client's
// acting-for headers follow. After a change of the current team it emits
// changed() and then runs the active-team-changed callback (the application
// root links it to the focus notifier).
class TeamContextViewModel : public QObject {
    Q_OBJECT
public:
    static const QString lastLeaderIdKey; // "lastLeaderId"

    explicit TeamContextViewModel(QObject* parent = nullptr);

    // The application-wide notifier, created on first use.
    static TeamContextViewModel& instance();

    const std::optional<QString>& leaderId() const { return _leaderId; }
    const std::optional<SessionTeamMembership>& currentTeam() const { return _currentTeam; }
    const std::optional<TeamMemberPermissions>& permissions() const { return _permissions; }
    const QList<SessionTeamMembership>& availableTeams() const { return _availableTeams; }
    bool hasCurrentTeam() const { return _currentTeam.has_value(); }

    void setActiveTeamChangedCallback(std::function<void()> callback);

    // The session context the authentication service holds (none before it
    // loaded one); installed by the dashboard's module registration, since
    // this layer sits below authentication.
    using SessionSource = std::function<std::optional<SessionContext>()>;
    static void setSessionSource(SessionSource source);

    bool isRestoring() const { return _restoring; }
    // Re-selects the stored "lastLeaderId" when the session still has a
    // membership with that leader; a stored leader without one is removed.
    // Does nothing while a leader is held or a restore runs; notifies once
    // otherwise; the active-team callback does not run.
    QCoro::Task<> restoreFromStorage();
    // The acting workspace's demo flag and persona layout: the membership's
    // leader while acting for one, else the session's own.
    bool isActiveWorkspaceDemo() const;
    std::optional<QString> activePersonaLayoutId() const;

    // Acts for `leaderId` through `membership`: stores the leader as
    // "lastLeaderId", notifies, then runs the callback.
    void setCurrentTeam(const QString& leaderId, const SessionTeamMembership& membership);
    // Back to the user's own account: clears the team and removes
    // "lastLeaderId", notifies, then runs the callback. Does not navigate.
    void clearAndNavigateToPersonal();
    // The stored "lastLeaderId", if any.
    std::optional<QString> getLastLeaderId() const;
    void setAvailableTeams(const QList<SessionTeamMembership>& teams);
    // Forgets the team and the memberships of the account whose session
    // ended and removes "lastLeaderId"; notifies. The active-team callback
    // does not run (the focus is reset on its own). The account scope's end
    // calls this at sign-out.
    void resetForSignOut();

    // False while no membership is current; otherwise the current
    // permissions' answer for the wire key.
    bool hasPermission(const QString& key) const;

Q_SIGNALS:
    void changed();

private:
    void activeTeamChanged();

    std::optional<QString> _leaderId;
    std::optional<SessionTeamMembership> _currentTeam;
    std::optional<TeamMemberPermissions> _permissions;
    QList<SessionTeamMembership> _availableTeams;
    std::function<void()> _onActiveTeamChanged;
    bool _restoring = false;
};
