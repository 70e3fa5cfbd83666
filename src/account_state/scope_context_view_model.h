#pragma once

#include "data/core/subject.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The subject the leader's dashboard is focused on (none: everything), the
// subjects the leader operates, and the focus remembered per workspace in
// the preferences: "scope." + leader id + ".currentSubjectId" while acting
// for a leader, "scope.currentSubjectId" in the own workspace. Every change
// of the focus reaches the dashboard's scope; a team change drops the focus
// and restores the one remembered for the new workspace.
class ScopeContextViewModel : public QObject {
    Q_OBJECT
public:
    static const QString keyPrefix; // "scope."

    // The operated-subjects calls, installed by the dashboard's module
    // registration (this layer makes no request of its own). `fetch` gives
    // none when the request failed, so that a passing failure never drops
    // the stored focus; add, rename and remove throw the service's errors.
    struct SubjectsSource {
        std::function<QCoro::Task<std::optional<QList<Subject>>>()> fetch;
        std::function<QCoro::Task<Subject>(
            std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)>
            add;
        std::function<QCoro::Task<Subject>(QString id, QString name)> rename;
        std::function<QCoro::Task<>(QString id)> remove;
    };
    static void setSubjectsSource(SubjectsSource source);

    explicit ScopeContextViewModel(QObject* parent = nullptr);

    // The application-wide notifier, created on first use.
    static ScopeContextViewModel& instance();

    const std::optional<QString>& scopeId() const { return _scopeId; }
    const std::optional<QString>& currentSubjectId() const { return _scopeId; }
    bool isRestoring() const { return _restoring; }
    // Focuses on `scopeId` (nothing: no focus) and remembers it for the
    // current workspace; notifies. The dashboard's scope is not touched.
    void setScope(const std::optional<QString>& scopeId);

    // The choice made in the scope switchers: an empty id counts as none.
    // Focuses and remembers it like setScope(), then hands the id to the
    // dashboard's scope (a failure there is ignored).
    void setCurrent(const std::optional<QString>& subjectId);

    // The subjects the leader operates, as last loaded. Notifies.
    const QList<Subject>& availableSubjects() const { return _availableSubjects; }
    void setAvailableSubjects(const QList<Subject>& subjects);
    // The listed subject the focus names, if any.
    std::optional<Subject> currentSubject() const;

    // Reads the stored focus, reloads the subjects and pushes the focus to
    // the dashboard. A call while one runs returns at once.
    QCoro::Task<> restoreFromStorage();
    // Reloads the subjects; a focus that is no longer among them is dropped
    // with its stored key. A failed request keeps both the list and the
    // focus. Always notifies.
    QCoro::Task<> loadAvailable();
    // The service calls, each followed by one reload of the list.
    QCoro::Task<Subject> addOperates(
        std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name);
    QCoro::Task<Subject> renameOperates(QString subjectId, QString name);
    QCoro::Task<> removeOperates(QString subjectId);

    // Clears the focus and the dashboard's scope, notifies, then restores
    // the focus remembered for the workspace now current.
    void onActiveTeamChanged();

    // Removes every remembered focus ("scope." keys) and clears the
    // dashboard's scope. Never fails.
    static void clearForSignOut();
    // Forgets the focus and the subjects held in memory and clears the
    // dashboard's scope; notifies. The account scope's end calls this at
    // sign-out.
    void resetForSignOut();

    // The dashboard engine's scope setter, installed once the engine is
    // registered; none until then (the dashboard part is then skipped).
    using DashboardScopeSink = std::function<void(const std::optional<QString>& scopeId)>;
    static void setDashboardScopeSink(DashboardScopeSink sink);

    // The preference key of the current workspace's focus.
    static QString keyForCurrentTeam();

Q_SIGNALS:
    void changed();

private:
    static void pushDashboardScope(const std::optional<QString>& scopeId);

    std::optional<QString> _scopeId;
    QList<Subject> _availableSubjects;
    bool _restoring = false;
    bool _restoreAgain = false;
};
