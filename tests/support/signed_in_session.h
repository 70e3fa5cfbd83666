#pragma once

#include "base/debug_print.h"
#include "config/env_config.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "task_runner.h"

#include <QDebug>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// The four base addresses the client reads: the general API, the
// authentication host, the social media host and the assistant.
struct ServiceHosts {
    QString api;
    QString auth;
    QString sm;
    QString ai;

    // One loopback host standing for all four.
    static ServiceHosts allAt(const QUrl& host)
    {
        const QString url = host.toString();
        return { url, url, url, url };
    }
};

// A signed-in member for the tests of a whole test case: the base addresses
// point at loopback hosts, the secure values and the preferences live in
// memory, the client is initialised and the secure store holds a token good
// for an hour. Debug lines are collected in `debugLines` (VESK_TEST_DEBUG=1
// also prints them). Dropping it puts back the build's addresses and the
// debug print.
//
// start() does it all for the shared client; a fixture with a client of its
// own (or a clock of its own) calls the steps one by one.
class SignedInSession {
public:
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    QStringList debugLines;

    SignedInSession() = default;
    SignedInSession(const SignedInSession&) = delete;
    SignedInSession& operator=(const SignedInSession&) = delete;

    ~SignedInSession()
    {
        setDebugPrint({});
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    }

    // The shared client, signed in against `hosts`.
    void start(const ServiceHosts& hosts)
    {
        install(hosts);
        initClient();
        writeTokens();
    }
    void start(const QUrl& host) { start(ServiceHosts::allAt(host)); }

    // Points the base addresses at `hosts`, installs the in-memory stores and
    // collects the debug lines.
    void install(const ServiceHosts& hosts)
    {
        EnvConfig::overrideBaseUrlsForTesting(hosts.api, hosts.auth, hosts.sm, hosts.ai);
        SecureStore::setInstance(secure);
        PreferencesStore::setInstance(prefs);
        const bool echo = qEnvironmentVariableIsSet("VESK_TEST_DEBUG");
        setDebugPrint([this, echo](const QString& line) {
            debugLines << line;
            if (echo)
                qDebug().noquote() << line;
        });
    }

    static void initClient(DioClient& client = DioClient::instance()) { runTask(client.init()); }

    // The tokens a sign-in stores; the access token expires at `expiresAtMs`
    // (by default an hour from now on the token store's clock).
    void writeTokens(const QString& access = QStringLiteral("at-1"),
        const QString& refresh = QStringLiteral("rt"), qint64 expiresAtMs = TokenStore::nowMs() + 3'600'000)
    {
        runTask(secure->write(TokenStore::accessTokenKey, access));
        runTask(secure->write(TokenStore::refreshTokenKey, refresh));
        runTask(secure->write(TokenStore::expiresAtKey, QString::number(expiresAtMs)));
    }
};
