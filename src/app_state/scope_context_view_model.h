#pragma once

#include "data/core/subject.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The subject the leader is focused on, remembered per team in the
// preferences under "scope." + the team's leader id ("scope.personal" for
// the user's own account). Follows team switches through
// onActiveTeamChanged().
class ScopeContextViewModel : public QObject {
    Q_OBJECT
public:
    static const QString keyPrefix; // "scope."

    explicit ScopeContextViewModel(QObject* parent = nullptr);

    // The application-wide notifier, created on first use.
    static ScopeContextViewModel& instance();

    const std::optional<QString>& scopeId() const { return _scopeId; }
    // Focuses on `scopeId` (nothing: no focus) and remembers it for the
    // current team.
    void setScope(const std::optional<QString>& scopeId);

    // The choice made in the scope switchers: an empty id counts as none.
    // Focuses and remembers it like setScope(), then hands the id to the
    // dashboard's scope (a failure there is ignored).
    void setCurrent(const std::optional<QString>& subjectId);

    // The subjects the leader operates, as last loaded; empty until the
    // loader sets them. Notifies.
    const QList<Subject>& availableSubjects() const { return _availableSubjects; }
    void setAvailableSubjects(const QList<Subject>& subjects);
    // The listed subject the focus names, if any.
    std::optional<Subject> currentSubject() const;

    // Clears the focus and the dashboard's scope, notifies, then restores
    // the focus remembered for the team now current.
    void onActiveTeamChanged();

    // Removes every remembered focus ("scope." keys) and clears the
    // dashboard's scope. Never fails.
    static void clearForSignOut();
    // Forgets the focus and the subjects held in memory and clears the
    // dashboard's scope; notifies. The remembered focus choices go with the
    // stored user (clearForSignOut()). The account scope's end calls this at
    // sign-out.
    void resetForSignOut();

    // The dashboard engine's scope setter, installed once the engine is
    // registered; none until then (the dashboard part is then skipped).
    using DashboardScopeSink = std::function<void(const std::optional<QString>& scopeId)>;
    static void setDashboardScopeSink(DashboardScopeSink sink);

Q_SIGNALS:
    void changed();

private:
    static QString keyForCurrentTeam();
    static void clearDashboardScope();

    std::optional<QString> _scopeId;
    QList<Subject> _availableSubjects;
};
