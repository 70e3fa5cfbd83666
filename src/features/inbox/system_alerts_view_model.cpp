#include "features/inbox/system_alerts_view_model.h"

#include "base/async.h"
#include "data/connections/connection_health_copy.h"
#include "data/connections/connection_settings_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QPointer>

namespace {

// Where the connection settings and the custom-system streams open until
// those pages are reachable by route: the accounts and connections page.
const QString accountsPage = QStringLiteral("/settings/accounts");

} // namespace

SystemAlertsViewModel::SystemAlertsViewModel(Services services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void SystemAlertsViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> SystemAlertsViewModel::doLoad()
{
    update(&SystemAlertsState::loading, true);
    QPointer<SystemAlertsViewModel> self(this);
    const Services services = _services;
    ConnectionHealthSnapshot report;
    if (services.fetch) {
        auto call = services.fetch;
        report = co_await call();
    } else {
        const ConnectionSettingsService service(&DioClient::instance());
        report = co_await service.fetchHealthIssues();
    }
    if (!self)
        co_return;
    QStringList titles;
    for (const ConnectionHealthIssue& issue : report.issues)
        titles.append(titleFor(issue));
    _state.report = report;
    _state.repeatedTitles = ambiguousConnectionTitles(titles);
    _state.loading = false;
    Q_EMIT changed();
}

void SystemAlertsViewModel::reconnect(const ConnectionHealthIssue& issue)
{
    if (_state.reconnecting)
        return;
    runDetached(doReconnect(issue));
}

QCoro::Task<> SystemAlertsViewModel::doReconnect(ConnectionHealthIssue issue)
{
    _state.reconnecting = issue.connectionId;
    Q_EMIT changed();
    QPointer<SystemAlertsViewModel> self(this);
    const Services services = _services;
    const QString title = titleFor(issue);
    bool ended = false;
    std::exception_ptr failure;
    try {
        if (services.reconnect) {
            auto call = services.reconnect;
            ended = co_await call(issue.provider, issue.productKey, title);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _state.reconnecting.reset();
        Q_EMIT changed();
    }
    if (failure)
        std::rethrow_exception(failure); // to the handler of uncaught errors
    if (ended && self)
        co_await doLoad();
}

QString SystemAlertsViewModel::titleFor(const ConnectionHealthIssue& issue)
{
    return connectionIssueTitle(issue);
}

std::optional<QString> SystemAlertsViewModel::accountLineFor(const ConnectionHealthIssue& issue) const
{
    if (!_state.repeatedTitles.contains(titleFor(issue)) || !issue.providerAccountId
        || issue.providerAccountId->isEmpty())
        return std::nullopt;
    return issue.providerAccountId;
}

std::optional<QString> SystemAlertsViewModel::settingsRouteFor(const ConnectionHealthIssue&)
{
    return accountsPage;
}

std::optional<QString> SystemAlertsViewModel::settingsRouteFor(const ConnectionQuietStream& stream)
{
    if (!stream.connectionId || stream.connectionId->isEmpty())
        return std::nullopt;
    return accountsPage;
}

void SystemAlertsViewModel::openIssue(const ConnectionHealthIssue& issue) const
{
    if (const std::optional<QString> route = settingsRouteFor(issue)) {
        if (_services.push)
            _services.push(*route);
        else if (Router* router = appRouter())
            runDetached(router->push(*route));
    }
}

void SystemAlertsViewModel::openQuietStream(const ConnectionQuietStream& stream) const
{
    if (const std::optional<QString> route = settingsRouteFor(stream)) {
        if (_services.push)
            _services.push(*route);
        else if (Router* router = appRouter())
            runDetached(router->push(*route));
    }
}
