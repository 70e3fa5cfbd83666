#pragma once

#include "base/debug_print.h"
#include "config/env_config.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in_backend.h"
#include "task_runner.h"

#include <memory>

// The local stand-in on ports chosen by the system with the shared client
// pointed at it, as a local build talks to it; signIn() stores an account's
// tokens as a sign-in would. For the tests of a whole test case (make it in
// initTestCase, drop it in cleanupTestCase).
class StandInSession {
public:
    std::unique_ptr<StandInBackend> backend = std::make_unique<StandInBackend>();
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();

    bool start()
    {
        setDebugPrint([](const QString&) {});
        if (!backend->start(0))
            return false;
        EnvConfig::overrideBaseUrlsForTesting(backend->baseUrl(StandInBackend::Host::api).toString(),
            backend->baseUrl(StandInBackend::Host::auth).toString(),
            backend->baseUrl(StandInBackend::Host::sm).toString(),
            backend->baseUrl(StandInBackend::Host::ai).toString());
        SecureStore::setInstance(secure);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        runTask(DioClient::instance().init());
        return true;
    }

    // False when the stand-in has no such account.
    bool signIn(const QString& email = QStringLiteral("owner@vesk.local"))
    {
        StandInAccount* account = backend->accounts().byEmail(email);
        if (!account)
            return false;
        const auto tokens = backend->accounts().issue(account->id, QString());
        runTask(secure->write(TokenStore::accessTokenKey, tokens.accessToken));
        runTask(secure->write(TokenStore::refreshTokenKey, tokens.refreshToken));
        runTask(secure->write(TokenStore::expiresAtKey, QString::number(TokenStore::nowMs() + 3'600'000)));
        return true;
    }

    ~StandInSession()
    {
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
        setDebugPrint({});
    }
};
