#include "app_state/team_context_view_model.h"

#include "base/debug_print.h"
#include "platform/preferences_store.h"

const QString TeamContextViewModel::lastLeaderIdKey = QStringLiteral("lastLeaderId");

TeamContextViewModel::TeamContextViewModel(QObject* parent)
    : QObject(parent)
{ }

TeamContextViewModel& TeamContextViewModel::instance()
{
    static TeamContextViewModel* shared = new TeamContextViewModel();
    return *shared;
}

void TeamContextViewModel::setActiveTeamChangedCallback(std::function<void()> callback)
{
    _onActiveTeamChanged = std::move(callback);
}

void TeamContextViewModel::setCurrentTeam(const QString& leaderId, const SessionTeamMembership& membership)
{
    _leaderId = leaderId;
    _currentTeam = membership;
    _permissions = membership.permissions;
    PreferencesStore::instance().setString(lastLeaderIdKey, leaderId);
    debugPrint(QStringLiteral("[TeamContext] Set current team: ") + leaderId + QStringLiteral(" (")
        + membership.leaderName + QStringLiteral(")"));
    activeTeamChanged();
}

void TeamContextViewModel::clearAndNavigateToPersonal()
{
    _leaderId.reset();
    _currentTeam.reset();
    _permissions.reset();
    PreferencesStore::instance().remove(lastLeaderIdKey);
    debugPrint(QStringLiteral("[TeamContext] Switched to personal account"));
    activeTeamChanged();
}

std::optional<QString> TeamContextViewModel::getLastLeaderId() const
{
    return PreferencesStore::instance().getString(lastLeaderIdKey);
}

void TeamContextViewModel::setAvailableTeams(const QList<SessionTeamMembership>& teams)
{
    _availableTeams = teams;
    debugPrint(QStringLiteral("[TeamContext] Available teams set: ") + QString::number(teams.size()));
    Q_EMIT changed();
}

void TeamContextViewModel::resetForSignOut()
{
    _leaderId.reset();
    _currentTeam.reset();
    _permissions.reset();
    _availableTeams.clear();
    PreferencesStore::instance().remove(lastLeaderIdKey);
    Q_EMIT changed();
}

bool TeamContextViewModel::hasPermission(const QString& key) const
{
    return _permissions && _permissions->hasPermission(key);
}

void TeamContextViewModel::activeTeamChanged()
{
    Q_EMIT changed();
    if (_onActiveTeamChanged)
        _onActiveTeamChanged();
}
