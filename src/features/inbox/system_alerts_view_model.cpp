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

namespace {

QCoro::Task<ConnectionHealthSnapshot> fetchHealth(SystemAlertsViewModel::Services services)
{
    if (services.fetch) {
        auto call = services.fetch;
        co_return co_await call();
    }
    const ConnectionSettingsService service(&DioClient::instance());
    co_return co_await service.fetchHealthIssues();
}

} // namespace

QCoro::Task<> SystemAlertsViewModel::doLoad()
{
    QCoro::Task<ConnectionHealthSnapshot> task = fetchHealth(_services);
    const Loadable<ConnectionHealthSnapshot>::Changed changed = changedCallback([this] {
        if (_state.report.isLoaded()) {
            QStringList titles;
            for (const ConnectionHealthIssue& issue : report().issues)
                titles.append(titleFor(issue));
            _state.repeatedTitles = ambiguousConnectionTitles(titles);
        }
    });
    const LoadDescribe noDescription;
    co_await _state.report.run(this, std::move(task), noDescription, changed);
}

const ConnectionHealthSnapshot& SystemAlertsViewModel::report() const
{
    return _state.report.valueOrEmpty();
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
