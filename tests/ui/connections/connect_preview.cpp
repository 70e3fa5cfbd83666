// Connects Facebook end to end against an in-process stand-in backend, with
// the real web sign-in window, for trying it under a display (not a test):
// the stand-in's consent page opens in the web window; "Allow" returns
// through the callback scheme and the asset picker opens. Prints the outcome.

#include "auth/web_auth_window.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "data/connections/oauth_connection_service.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in_backend.h"
#include "ui/connections/connect_requests.h"
#include "ui/connections/in_place_connect.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    StandInBackend backend;
    if (!backend.start(0))
        return 2;
    using Host = StandInBackend::Host;
    EnvConfig::overrideBaseUrlsForTesting(backend.baseUrl(Host::api).toString(),
        backend.baseUrl(Host::auth).toString(), backend.baseUrl(Host::sm).toString(),
        backend.baseUrl(Host::ai).toString());
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());

    DioClient client;
    OAuthConnectionService::setClient(&client);
    OAuthConnectionService::setWebAuthenticatorFactory(WebAuthWindow::factory());
    connect_requests::install(OAuthConnectRequests::service());

    QWidget page;
    page.resize(1000, 720);
    page.show();
    OverlayHost::install(&page);

    QTimer::singleShot(200, &page, [&] {
        [](StandInBackend* backend, DioClient* client, QWidget* page) -> QCoro::Task<> {
            co_await client->init();
            const StandInAccount& account = backend->accounts().all().first();
            const auto tokens = backend->accounts().issue(account.id, BrandConfig::brandKey());
            co_await SecureStore::instance().write(TokenStore::accessTokenKey, tokens.accessToken);
            co_await SecureStore::instance().write(TokenStore::refreshTokenKey, tokens.refreshToken);
            co_await SecureStore::instance().write(
                TokenStore::expiresAtKey, QString::number(QDateTime::currentMSecsSinceEpoch() + 3'600'000));
            OAuthConnectTarget target;
            target.provider = QStringLiteral("facebook");
            const InPlaceConnectResult result = co_await runInPlaceConnect(page, target);
            const QList<OAuthConnection> connections = co_await OAuthConnectionService::fetchConnections();
            std::printf("connect result %d, connections %d\n", int(result), int(connections.size()));
            std::fflush(stdout);
            QApplication::exit(result == InPlaceConnectResult::success ? 0 : 1);
        }(&backend, &client, &page);
    });
    return app.exec();
}
