#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_records.h"

#include <QCoro/QCoroTask>
#include <QSet>

#include <functional>
#include <optional>

struct SystemAlertsState {
    Loadable<ConnectionHealthSnapshot> report; // the health fetch never fails
    std::optional<QString> reconnecting; // the connection whose reconnect runs
    QSet<QString> repeatedTitles;
};

// The connections that need the leader, and the sources gone quiet: one
// health report, one reconnect at a time, and where each row leads.
class SystemAlertsViewModel : public StateViewModel<SystemAlertsState> {
    Q_OBJECT
public:
    struct Services {
        // Unset: the health fetch over the shared client (never fails).
        std::function<QCoro::Task<ConnectionHealthSnapshot>()> fetch;
        // Runs the connect of a product of a provider; true when it ended
        // normally (a failure throws). Unset: does nothing.
        std::function<QCoro::Task<bool>(QString provider, std::optional<QString> product, QString title)>
            reconnect;
        // Opens an in-app location on top; unset: the router.
        std::function<void(const QString& location)> push;
    };

    explicit SystemAlertsViewModel(Services services, QObject* parent = nullptr);

    void load();
    // The loaded health report; an empty one before the first answer.
    const ConnectionHealthSnapshot& report() const;
    void reconnect(const ConnectionHealthIssue& issue);
    void openIssue(const ConnectionHealthIssue& issue) const;
    void openQuietStream(const ConnectionQuietStream& stream) const;

    static QString titleFor(const ConnectionHealthIssue& issue);
    // The account id shown under the title: only for a repeated title.
    std::optional<QString> accountLineFor(const ConnectionHealthIssue& issue) const;
    static std::optional<QString> settingsRouteFor(const ConnectionHealthIssue& issue);
    static std::optional<QString> settingsRouteFor(const ConnectionQuietStream& stream);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doReconnect(ConnectionHealthIssue issue);

    Services _services;
};
