#pragma once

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

    // Clears the focus and the dashboard's scope, notifies, then restores
    // the focus remembered for the team now current.
    void onActiveTeamChanged();

    // Removes every remembered focus ("scope." keys) and clears the
    // dashboard's scope. Never fails.
    static void clearForSignOut();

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
};
