#include "app_state/scope_context_view_model.h"

#include "app_state/team_context_view_model.h"
#include "base/debug_print.h"
#include "platform/preferences_store.h"

#include <exception>

const QString ScopeContextViewModel::keyPrefix = QStringLiteral("scope.");

namespace {
ScopeContextViewModel::DashboardScopeSink& sinkSlot()
{
    static ScopeContextViewModel::DashboardScopeSink sink;
    return sink;
}
} // namespace

ScopeContextViewModel::ScopeContextViewModel(QObject* parent)
    : QObject(parent)
{ }

ScopeContextViewModel& ScopeContextViewModel::instance()
{
    static ScopeContextViewModel* shared = new ScopeContextViewModel();
    return *shared;
}

void ScopeContextViewModel::setDashboardScopeSink(DashboardScopeSink sink)
{
    sinkSlot() = std::move(sink);
}

QString ScopeContextViewModel::keyForCurrentTeam()
{
    const QString leader
        = PreferencesStore::instance().getString(TeamContextViewModel::lastLeaderIdKey).value_or(QString());
    return keyPrefix + (leader.isEmpty() ? QStringLiteral("personal") : leader);
}

void ScopeContextViewModel::clearDashboardScope()
{
    if (const DashboardScopeSink& sink = sinkSlot())
        sink(std::nullopt);
}

void ScopeContextViewModel::setScope(const std::optional<QString>& scopeId)
{
    _scopeId = scopeId;
    PreferencesStore& prefs = PreferencesStore::instance();
    if (scopeId)
        prefs.setString(keyForCurrentTeam(), *scopeId);
    else
        prefs.remove(keyForCurrentTeam());
    Q_EMIT changed();
}

void ScopeContextViewModel::setCurrent(const std::optional<QString>& subjectId)
{
    const std::optional<QString> id
        = subjectId && !subjectId->isEmpty() ? subjectId : std::optional<QString>();
    setScope(id);
    debugPrint(id ? QStringLiteral("[ScopeContext] Set current scope: ") + *id
                  : QStringLiteral("[ScopeContext] Cleared current scope"));
    try {
        if (const DashboardScopeSink& sink = sinkSlot())
            sink(id);
    } catch (...) {
        // The dashboard picks the scope up on its next load.
    }
}

void ScopeContextViewModel::setAvailableSubjects(const QList<Subject>& subjects)
{
    _availableSubjects = subjects;
    Q_EMIT changed();
}

std::optional<Subject> ScopeContextViewModel::currentSubject() const
{
    if (!_scopeId)
        return std::nullopt;
    for (const Subject& subject : _availableSubjects) {
        if (subject.id == *_scopeId)
            return subject;
    }
    return std::nullopt;
}

void ScopeContextViewModel::onActiveTeamChanged()
{
    _scopeId.reset();
    clearDashboardScope();
    Q_EMIT changed();
    const std::optional<QString> stored = PreferencesStore::instance().getString(keyForCurrentTeam());
    if (stored && !stored->isEmpty()) {
        _scopeId = stored;
        Q_EMIT changed();
    }
}

void ScopeContextViewModel::clearForSignOut()
{
    try {
        PreferencesStore& prefs = PreferencesStore::instance();
        int removed = 0;
        for (const QString& key : prefs.keys()) {
            if (key.startsWith(keyPrefix)) {
                prefs.remove(key);
                ++removed;
            }
        }
        debugPrint(QStringLiteral("[ScopeContext] Cleared ") + QString::number(removed)
            + QStringLiteral(" persisted focus key(s)"));
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ScopeContext] Could not clear persisted focus: ") + QString::fromUtf8(e.what()));
    }
    try {
        clearDashboardScope();
    } catch (...) { }
}

void ScopeContextViewModel::resetForSignOut()
{
    try {
        clearDashboardScope();
    } catch (...) { }
    _scopeId.reset();
    _availableSubjects.clear();
    Q_EMIT changed();
}
