#pragma once

#include "account_state/auth_state.h"
#include "account_state/scope_context_view_model.h"
#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/session_context_cache.h"
#include "auth/team_switch.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/token_store.h"
#include "platform/data_cache.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "platform/web_authenticator.h"
#include "run_task.h"

#include <QCoro/QCoroTask>
// QCOMPARE on Json values weighs every conversion of the JSON type,
// qfloat16 among them, which must then be complete.
#include <QFloat16>
#include <QStringList>
#include <QUrlQuery>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// The client's user-interface effects, recorded.
class RecordingClientUi : public HttpClientUi {
public:
    QStringList events;

    bool hasApplicationContext() const override { return true; }
    bool hasRootNavigator() const override { return true; }
    void showNetworkToast(Tone, const QString& title) override { events << QStringLiteral("toast:") + title; }
    void showReconnectToast(const ReconnectPrompt& p) override
    {
        events << QStringLiteral("reconnect:") + p.provider;
    }
    void showAccessDenied(const QString& title) override { events << QStringLiteral("denied:") + title; }
    void showWrongAppDialog(const WrongAppPrompt& p) override
    {
        events << QStringLiteral("wrongApp:") + p.correctBrand;
    }
    void showWrongAppSession(const QString& title, const QString&) override
    {
        events << QStringLiteral("wrongSession:") + title;
    }
    QCoro::Task<> navigateTo(QString location) override
    {
        events << QStringLiteral("navigate:") + location;
        co_return;
    }
    void showSessionExpired(const QString& title, const QString&, std::chrono::milliseconds) override
    {
        events << QStringLiteral("expired:") + title;
    }
};

// A page as home routing sees it: a width, the acting-team notifier and a
// record of where it navigated and which toasts it showed.
struct RecordingPage {
    int width = 1280;
    bool mounted = true;
    TeamContextViewModel* team = nullptr;
    QStringList navigations;
    QList<RouteExtra> extras;
    QStringList toasts;

    NavigationContext context()
    {
        NavigationContext c;
        c.mounted = [this] { return mounted; };
        c.windowWidth = [this] { return width; };
        c.teamContext = team;
        c.go = [this](const QString& location, const RouteExtra& extra) {
            navigations << location;
            extras << extra;
        };
        c.showWarningToast = [this](
                                 const QString& title, const QString& message, std::chrono::milliseconds d) {
            toasts << title + QLatin1Char('|') + message + QLatin1Char('|') + QString::number(d.count());
        };
        return c;
    }
};

// A web sign-in window that answers with a callback built from the address
// it was opened on.
class ScriptedAuthenticator : public WebAuthenticator {
public:
    // Gets the address opened (with its "state") and gives the callback, or
    // throws.
    using Script = std::function<QUrl(const QUrl& opened)>;
    explicit ScriptedAuthenticator(Script script, QList<QUrl>* opened)
        : _script(std::move(script))
        , _opened(opened)
    { }

    QCoro::Task<QUrl> authenticate(QUrl address, QString, std::chrono::seconds) override
    {
        if (_opened)
            *_opened << address;
        co_return _script(address);
    }

    static QString sentState(const QUrl& opened)
    {
        return QUrlQuery(opened).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    }

private:
    Script _script;
    QList<QUrl>* _opened;
};

// An authentication service over its own HTTP client, pointed at two
// loopback hosts: `api` (general API, assistant, social media) and `auth`.
struct AuthFixture {
    FakeHost api;
    FakeHost auth;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    std::shared_ptr<RecordingClientUi> ui = std::make_shared<RecordingClientUi>();
    std::unique_ptr<DioClient> client;
    std::unique_ptr<AuthService> service;
    std::unique_ptr<TeamContextViewModel> team;
    RecordingPage page;
    QStringList debugLines;
    qint64 now = 1'700'000'000'000;

    bool start()
    {
        if (!api.start() || !auth.start())
            return false;
        EnvConfig::overrideBaseUrlsForTesting(
            api.url().toString(), auth.url().toString(), api.url().toString(), api.url().toString());
        SecureStore::setInstance(secure);
        PreferencesStore::setInstance(prefs);
        TokenStore::setClockForTesting([this] { return now; });
        // VESK_TEST_DEBUG=1 also prints the debug lines while a test runs.
        const bool echo = qEnvironmentVariableIsSet("VESK_TEST_DEBUG");
        setDebugPrint([this, echo](const QString& line) {
            debugLines << line;
            if (echo)
                qDebug().noquote() << line;
        });
        authState().setAuthenticated(false);
        SessionContextCache::clear();
        TeamSwitch::resetTapGuardForTesting();
        client = std::make_unique<DioClient>();
        client->setUi(ui);
        run(client->init());
        service = std::make_unique<AuthService>(*client);
        team = std::make_unique<TeamContextViewModel>();
        page.team = team.get();
        return true;
    }

    ~AuthFixture()
    {
        service.reset();
        client.reset();
        setDebugPrint({});
        TokenStore::setClockForTesting({});
        SessionContextCache::setClockForTesting({});
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    }

    // Tokens whose access token expires `secondsLeft` from now.
    void storeTokens(const QString& access, const QString& refresh, qint64 secondsLeft = 3600)
    {
        run(secure->write(TokenStore::accessTokenKey, access));
        run(secure->write(TokenStore::refreshTokenKey, refresh));
        run(secure->write(TokenStore::expiresAtKey, QString::number(now + secondsLeft * 1000)));
    }

    std::optional<QString> stored(const QString& key) { return run(secure->read(key)); }

    // The one-time reset has already run, as on every start after the first.
    void markResetDone() { prefs->setBool(AuthService::resetMarkerKey, true); }

    static Json user(
        const QString& id = QStringLiteral("u1"), const QString& email = QStringLiteral("u1@x.test"))
    {
        return Json { { "id", json::toStd(id) }, { "email", json::toStd(email) }, { "name", "User One" } };
    }

    void serveProfile(const Json& userJson = user())
    {
        api.onJson("GET", "/user/profile", 200, Json { { "user", userJson } });
    }

    void serveSession(const Json& data)
    {
        api.onJson("GET", "/auth/me", 200, Json { { "status", "success" }, { "data", data } });
    }

    void serveLogin(const Json& body) { auth.onJson("POST", "/auth/login", 200, body); }

    static Json membershipJson(
        const QString& leaderId, const QString& name, const Json& permissions = Json::object())
    {
        return Json { { "leaderId", json::toStd(leaderId) }, { "leaderName", json::toStd(name) },
            { "role", "MEMBER" }, { "permissions", permissions } };
    }

    void useWebAuthenticator(ScriptedAuthenticator::Script script, QList<QUrl>* opened = nullptr)
    {
        service->setWebAuthenticatorFactory([script, opened] {
            return std::unique_ptr<WebAuthenticator>(new ScriptedAuthenticator(script, opened));
        });
    }
};
