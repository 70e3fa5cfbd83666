#include "account_state/team_context_view_model.h"

#include "base/debug_print.h"
#include "platform/preferences_store.h"

const QString TeamContextViewModel::lastLeaderIdKey = QStringLiteral("lastLeaderId");

namespace {
TeamContextViewModel::SessionSource& sessionSlot()
{
    static TeamContextViewModel::SessionSource source;
    return source;
}

std::optional<SessionContext> heldSession()
{
    const TeamContextViewModel::SessionSource& source = sessionSlot();
    return source ? source() : std::nullopt;
}
} // namespace

void TeamContextViewModel::setSessionSource(SessionSource source)
{
    sessionSlot() = std::move(source);
}

QCoro::Task<> TeamContextViewModel::restoreFromStorage()
{
    if (_restoring || _leaderId)
        co_return;
    _restoring = true;
    try {
        PreferencesStore& prefs = PreferencesStore::instance();
        const std::optional<QString> stored = prefs.getString(lastLeaderIdKey);
        const std::optional<SessionContext> session = heldSession();
        if (session && session->teamMemberships && !session->teamMemberships->isEmpty())
            _availableTeams = *session->teamMemberships;
        if (stored && !stored->isEmpty() && session && session->teamMemberships) {
            const SessionTeamMembership* match = nullptr;
            for (const SessionTeamMembership& membership : *session->teamMemberships) {
                if (membership.leaderId == *stored) {
                    match = &membership;
                    break;
                }
            }
            if (!match) {
                prefs.remove(lastLeaderIdKey);
                debugPrint(QStringLiteral("[TeamContext] Cleared stale lastLeaderId: ") + *stored);
            } else {
                _leaderId = *stored;
                _currentTeam = *match;
                _permissions = match->permissions;
                debugPrint(QStringLiteral("[TeamContext] Restored from storage: ") + *stored
                    + QStringLiteral(" (") + match->leaderName + QStringLiteral(")"));
            }
        }
    } catch (...) {
        _restoring = false;
        throw;
    }
    Q_EMIT changed();
    _restoring = false;
}

bool TeamContextViewModel::isActiveWorkspaceDemo() const
{
    if (_currentTeam)
        return _currentTeam->leaderIsDemoAccount;
    const std::optional<SessionContext> session = heldSession();
    return session && session->isDemoAccount;
}

std::optional<QString> TeamContextViewModel::activePersonaLayoutId() const
{
    if (_currentTeam)
        return _currentTeam->leaderPersonaLayoutId;
    const std::optional<SessionContext> session = heldSession();
    return session ? session->personaLayoutId : std::nullopt;
}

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
