#pragma once

#include "base/debug_print.h"
#include "signed_in_session.h"
#include "stand_in_backend.h"

#include <memory>

// The local stand-in on ports chosen by the system with the shared client
// pointed at it, as a local build talks to it; signIn() stores an account's
// tokens as a sign-in would. For the tests of a whole test case (make it in
// initTestCase, drop it in cleanupTestCase).
class StandInSession {
public:
    std::unique_ptr<StandInBackend> backend = std::make_unique<StandInBackend>();
    SignedInSession signedIn;
    std::shared_ptr<MemorySecureStore>& secure = signedIn.secure;

    bool start()
    {
        setDebugPrint([](const QString&) {});
        if (!backend->start(0))
            return false;
        signedIn.install({ backend->baseUrl(StandInBackend::Host::api).toString(),
            backend->baseUrl(StandInBackend::Host::auth).toString(),
            backend->baseUrl(StandInBackend::Host::sm).toString(),
            backend->baseUrl(StandInBackend::Host::ai).toString() });
        SignedInSession::initClient();
        return true;
    }

    // False when the stand-in has no such account.
    bool signIn(const QString& email = QStringLiteral("owner@vesk.local"))
    {
        StandInAccount* account = backend->accounts().byEmail(email);
        if (!account)
            return false;
        const auto tokens = backend->accounts().issue(account->id, QString());
        signedIn.writeTokens(tokens.accessToken, tokens.refreshToken);
        return true;
    }
};
