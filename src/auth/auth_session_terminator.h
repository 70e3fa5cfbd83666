#pragma once

#include "net/session_terminator.h"

#include <QPointer>

class AuthService;

// The HTTP client's way into the authentication service: an expired session
// is ended through AuthService::signOut, the acting-for headers take the
// user id of the held session context, and a token refresh reads the
// session context again.
class AuthSessionTerminator : public SessionTerminator {
public:
    explicit AuthSessionTerminator(AuthService& service);

    // Throws when the service is gone, so that the client removes the access
    // token itself.
    QCoro::Task<> signOut(QString reason) override;
    std::optional<QString> sessionUserId() const override;
    QCoro::Task<> refreshSessionContext() override;

private:
    QPointer<AuthService> _service;
};
