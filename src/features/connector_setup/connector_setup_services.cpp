#include "features/connector_setup/connector_setup_services.h"

#include "data/connections/oauth_connection_service.h"
#include "features/connector_setup/setup_clipboard.h"
#include "features/connector_setup/setup_file_source.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/connections/connector_connect_flow.h"

#include <QPointer>
#include <QWidget>

DioClient* ConnectorSetupServices::http() const
{
    return client ? client : &DioClient::instance();
}

SetupFileSource& ConnectorSetupServices::fileSource() const
{
    return files ? *files : SetupFileSource::desktop();
}

SetupClipboard& ConnectorSetupServices::clipboardAccess() const
{
    return clipboard ? *clipboard : SetupClipboard::desktop();
}

QCoro::Task<std::any> ConnectorSetupServices::push(const QWidget* context, QWidget* page) const
{
    if (pushPage)
        co_return co_await pushPage(context, page);
    const QString routeName;
    co_return co_await wizard_routes::pushNamed(context, page, routeName);
}

QCoro::Task<QList<OAuthConnection>> ConnectorSetupServices::connections() const
{
    if (fetchConnections)
        co_return co_await fetchConnections();
    co_return co_await OAuthConnectionService::fetchConnections();
}

QCoro::Task<bool> ConnectorSetupServices::disconnect(QString connectionId) const
{
    if (disconnectConnection)
        co_return co_await disconnectConnection(connectionId);
    co_return co_await OAuthConnectionService::disconnectConnection(connectionId);
}

void ConnectorSetupServices::close(std::any result) const
{
    if (pop)
        pop(std::move(result));
}

ConnectorSetupServices ConnectorSetupServices::forPage(QWidget* page) const
{
    ConnectorSetupServices s = *this;
    s.presenter = presenter.orKitOver(page);
    if (!s.pop) {
        const QPointer<QWidget> guard(page);
        s.pop = [guard](std::any result) {
            if (!guard)
                return;
            if (Router* router = Router::of(guard))
                router->pop(std::move(result));
        };
    }
    return s;
}
