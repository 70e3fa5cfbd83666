#pragma once

#include "base/json.h"
#include "data/chat_payloads/setup_session.h"
#include "data/chat_payloads/setup_session_service.h"

#include <QCoro/QCoroTask>
#include <QString>

// The small front pages use to open a strategy authoring conversation.
class AuthoringService {
public:
    explicit AuthoringService(SetupSessionService service);

    // The new conversation's id. An origin hint that is no wire name throws
    // SetupSessionException "Unknown origin hint: <text>" before any request;
    // failures of the session service pass on.
    QCoro::Task<QString> openSession(Json context, QString originHint) const;

    static std::optional<SetupOriginHint> parseOriginHint(const QString& text);
    // The kind of session this front opens: always a strategy.
    static SetupKind parseKind() { return SetupKind::strategy; }

private:
    SetupSessionService _service;
};
