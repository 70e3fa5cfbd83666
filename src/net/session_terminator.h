#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class DioClient;

// What the HTTP client needs of the authentication service. The service
// installs its own implementation on the client when it starts; until then
// the default below does the client's part.
class SessionTerminator {
public:
    virtual ~SessionTerminator() = default;

    // Ends the signed-in session after the server stopped accepting it.
    // `reason` is "dio_" + the cause. Throws when signing out failed; the
    // client then removes the access token itself.
    virtual QCoro::Task<> signOut(QString reason) = 0;

    // The signed-in user's id from the session context; nothing while no
    // session context is held (no acting-for headers are sent then).
    virtual std::optional<QString> sessionUserId() const = 0;

    // Reads the session context again after a token refresh (one attempt).
    // Runs in the background; failures stay inside.
    virtual QCoro::Task<> refreshSessionContext() = 0;
};

// Without an authentication service: tells the server (POST "/auth/logout"
// on the authentication host with the stored refresh token and
// "logout_all": false, failures ignored) and removes the three token entries.
// Holds no session context.
class DefaultSessionTerminator : public SessionTerminator {
public:
    explicit DefaultSessionTerminator(DioClient& client);

    QCoro::Task<> signOut(QString reason) override;
    std::optional<QString> sessionUserId() const override { return std::nullopt; }
    QCoro::Task<> refreshSessionContext() override { co_return; }

private:
    DioClient& _client;
};
