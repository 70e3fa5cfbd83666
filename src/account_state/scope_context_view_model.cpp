#include "account_state/scope_context_view_model.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "platform/preferences_store.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

const QString ScopeContextViewModel::keyPrefix = QStringLiteral("scope.");

namespace {

ScopeContextViewModel::DashboardScopeSink& sinkSlot()
{
    static ScopeContextViewModel::DashboardScopeSink sink;
    return sink;
}

ScopeContextViewModel::SubjectsSource& subjectsSlot()
{
    static ScopeContextViewModel::SubjectsSource source;
    return source;
}

std::optional<QString> nonEmpty(const std::optional<QString>& id)
{
    return id && !id->isEmpty() ? id : std::nullopt;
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

void ScopeContextViewModel::setSubjectsSource(SubjectsSource source)
{
    subjectsSlot() = std::move(source);
}

QString ScopeContextViewModel::keyForCurrentTeam()
{
    const QString leader
        = PreferencesStore::instance().getString(TeamContextViewModel::lastLeaderIdKey).value_or(QString());
    if (leader.isEmpty())
        return keyPrefix + QStringLiteral("currentSubjectId");
    return keyPrefix + leader + QStringLiteral(".currentSubjectId");
}

void ScopeContextViewModel::pushDashboardScope(const std::optional<QString>& scopeId)
{
    try {
        if (const DashboardScopeSink& sink = sinkSlot())
            sink(scopeId);
    } catch (...) {
        // The dashboard learns the scope at the next push.
    }
}

void ScopeContextViewModel::setScope(const std::optional<QString>& scopeId)
{
    _scopeId = nonEmpty(scopeId);
    PreferencesStore& prefs = PreferencesStore::instance();
    if (_scopeId)
        prefs.setString(keyForCurrentTeam(), *_scopeId);
    else
        prefs.remove(keyForCurrentTeam());
    Q_EMIT changed();
}

void ScopeContextViewModel::setCurrent(const std::optional<QString>& subjectId)
{
    const std::optional<QString> id = nonEmpty(subjectId);
    _scopeId = id;
    PreferencesStore& prefs = PreferencesStore::instance();
    if (id) {
        prefs.setString(keyForCurrentTeam(), *id);
        debugPrint(QStringLiteral("[ScopeContext] Set current scope: ") + *id);
    } else {
        prefs.remove(keyForCurrentTeam());
        debugPrint(QStringLiteral("[ScopeContext] Cleared current scope"));
    }
    Q_EMIT changed();
    pushDashboardScope(id);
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

QCoro::Task<> ScopeContextViewModel::restoreFromStorage()
{
    if (_restoring) {
        // Collapses into the running restore, which runs once more for the
        // workspace current by then.
        _restoreAgain = true;
        co_return;
    }
    QPointer<ScopeContextViewModel> guard(this);
    _restoring = true;
    do {
        _restoreAgain = false;
        try {
            const QString key = keyForCurrentTeam();
            _scopeId = nonEmpty(PreferencesStore::instance().getString(key));
            debugPrint(QStringLiteral("[ScopeContext] Restored from storage (") + key + QStringLiteral("): ")
                + _scopeId.value_or(QStringLiteral("null")));
            co_await loadAvailable();
        } catch (...) {
            if (guard) {
                _restoring = false;
                _restoreAgain = false;
            }
            throw;
        }
        if (!guard)
            co_return;
    } while (_restoreAgain);
    pushDashboardScope(_scopeId);
    _restoring = false;
}

QCoro::Task<> ScopeContextViewModel::loadAvailable()
{
    QPointer<ScopeContextViewModel> guard(this);
    const QString key = keyForCurrentTeam();
    const SubjectsSource source = subjectsSlot();
    std::optional<QList<Subject>> subjects;
    if (source.fetch)
        subjects = co_await source.fetch();
    if (!guard)
        co_return;
    // The answer of another workspace (the team changed while it was on its
    // way) or a failed request changes nothing.
    if (subjects && key == keyForCurrentTeam()) {
        _availableSubjects = *subjects;
        if (_scopeId && !currentSubject()) {
            PreferencesStore::instance().remove(key);
            _scopeId.reset();
            debugPrint(QStringLiteral("[ScopeContext] Cleared stale currentSubjectId"));
            pushDashboardScope(std::nullopt);
        }
    }
    Q_EMIT changed();
}

QCoro::Task<Subject> ScopeContextViewModel::addOperates(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)
{
    const SubjectsSource source = subjectsSlot();
    if (!source.add)
        throw std::logic_error("the operated-subjects service is not registered");
    QPointer<ScopeContextViewModel> guard(this);
    const Subject created = co_await source.add(canonicalId, category, name);
    if (guard)
        co_await loadAvailable();
    co_return created;
}

QCoro::Task<Subject> ScopeContextViewModel::renameOperates(QString subjectId, QString name)
{
    const SubjectsSource source = subjectsSlot();
    if (!source.rename)
        throw std::logic_error("the operated-subjects service is not registered");
    QPointer<ScopeContextViewModel> guard(this);
    const Subject renamed = co_await source.rename(subjectId, name);
    if (guard)
        co_await loadAvailable();
    co_return renamed;
}

QCoro::Task<> ScopeContextViewModel::removeOperates(QString subjectId)
{
    const SubjectsSource source = subjectsSlot();
    if (!source.remove)
        throw std::logic_error("the operated-subjects service is not registered");
    QPointer<ScopeContextViewModel> guard(this);
    co_await source.remove(subjectId);
    if (guard)
        co_await loadAvailable();
}

void ScopeContextViewModel::onActiveTeamChanged()
{
    _scopeId.reset();
    pushDashboardScope(std::nullopt);
    Q_EMIT changed();
    // The restore reads the new workspace's key at once (the team context
    // wrote "lastLeaderId" before telling us), then reloads its subjects.
    QPointer<ScopeContextViewModel> guard(this);
    runDetached([](QPointer<ScopeContextViewModel> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->restoreFromStorage();
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[ScopeContext] Restore failed: ") + QString::fromUtf8(e.what()));
        }
    }(guard));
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
    pushDashboardScope(std::nullopt);
}

void ScopeContextViewModel::resetForSignOut()
{
    pushDashboardScope(std::nullopt);
    _scopeId.reset();
    _availableSubjects.clear();
    Q_EMIT changed();
}
