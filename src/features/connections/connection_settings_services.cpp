#include "features/connections/connection_settings_services.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/connections/connection_proposal_api.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/http_request.h"
#include "ui/connections/connector_connect_flow.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QWidget>

QCoro::Task<> connectionSyncNow(DioClient* client, QString connectionId)
{
    const QString path = QStringLiteral("/connections/") + url_utils::pathSegment(connectionId)
        + QStringLiteral("/sync-now");
    RequestBody body;
    const RequestOptions options = RequestOptions::quiet();
    co_await client->post(path, body, options);
}

ConnectionSettingsServices ConnectionSettingsServices::orDefaultsFor(QWidget* page) const
{
    ConnectionSettingsServices out = *this;
    auto service = std::make_shared<ConnectionSettingsService>(&DioClient::instance());
    if (!out.fetchByConnectionId)
        out.fetchByConnectionId = [service](QString id, std::optional<QString> tag) {
            return service->fetchByConnectionId(std::move(id), std::move(tag));
        };
    if (!out.fetchByProduct)
        out.fetchByProduct = [service](std::optional<QString> product, QString provider) {
            return service->fetchByProduct(std::move(product), std::move(provider));
        };
    if (!out.fetchOperatorPlaces)
        out.fetchOperatorPlaces = [service] { return service->fetchOperatorPlaces(); };
    if (!out.patch)
        out.patch = [service](QString id, ConnectionStreamPatch changes) {
            return service->patch(std::move(id), std::move(changes));
        };
    if (!out.attachWidget)
        out.attachWidget = [service](QString id, QString name) {
            return service->attachWidget(std::move(id), std::move(name));
        };
    if (!out.fetchPendingProposalConnectionIds)
        out.fetchPendingProposalConnectionIds
            = [] { return pendingProposalConnectionIds(ConnectionProposalApi(&DioClient::instance())); };
    if (!out.syncNow)
        out.syncNow = [](QString id) { return connectionSyncNow(&DioClient::instance(), std::move(id)); };
    if (!out.connect)
        out.connect = [](QString provider, std::optional<QString> product) {
            return OAuthConnectionService::connect(std::move(provider), std::move(product));
        };
    if (!out.wait)
        out.wait = [](std::chrono::milliseconds pause) -> QCoro::Task<> { co_await QCoro::sleepFor(pause); };
    QPointer<QWidget> where(page);
    if (!out.finishWizard)
        out.finishWizard = [where] {
            if (where)
                wizard_routes::popWizardRoutes(where);
        };
    if (!out.push)
        out.push = [where](const QString& location) {
            Router* router = routerFor(where);
            if (router)
                runDetached(router->push(location));
        };
    if (!out.close)
        out.close = [where] {
            Router* router = where ? Router::of(where) : nullptr;
            if (router && router->canPop())
                router->pop();
        };
    out.presenter = presenter.orKitOver(page);
    return out;
}
