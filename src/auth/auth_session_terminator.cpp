#include "auth/auth_session_terminator.h"

#include "auth/auth_service.h"

#include <stdexcept>

AuthSessionTerminator::AuthSessionTerminator(AuthService& service)
    : _service(&service)
{ }

QCoro::Task<> AuthSessionTerminator::signOut(QString reason)
{
    QPointer<AuthService> service = _service;
    if (!service)
        throw std::runtime_error("The authentication service is gone");
    co_await service->signOut(std::move(reason));
}

std::optional<QString> AuthSessionTerminator::sessionUserId() const
{
    if (!_service || !_service->sessionContext())
        return std::nullopt;
    return _service->sessionContext()->userId;
}

QCoro::Task<> AuthSessionTerminator::refreshSessionContext()
{
    QPointer<AuthService> service = _service;
    if (!service)
        co_return;
    try {
        co_await service->fetchSessionContextWithRetry(1);
    } catch (...) { }
}
