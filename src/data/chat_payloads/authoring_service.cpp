#include "data/chat_payloads/authoring_service.h"

namespace {

QCoro::Task<QString> doOpen(SetupSessionService service, Json context, QString originHint)
{
    const std::optional<SetupOriginHint> hint = AuthoringService::parseOriginHint(originHint);
    if (!hint)
        throw SetupSessionException(QStringLiteral("Unknown origin hint: ") + originHint);
    auto open = service.openSession(std::move(context), AuthoringService::parseKind(), *hint);
    const SetupSessionHandle handle = co_await std::move(open);
    co_return handle.conversationId;
}

} // namespace

AuthoringService::AuthoringService(SetupSessionService service)
    : _service(service)
{ }

QCoro::Task<QString> AuthoringService::openSession(Json context, QString originHint) const
{
    return doOpen(_service, std::move(context), std::move(originHint));
}

std::optional<SetupOriginHint> AuthoringService::parseOriginHint(const QString& text)
{
    return fromWire<SetupOriginHint>(text);
}
