#include "data/chat_payloads/setup_session.h"

#include "data/chat_records/payload_reader.h"

SetupSessionHandle SetupSessionHandle::fromJson(const Json& json)
{
    return SetupSessionHandle {
        payload::idText(PayloadReader(json).raw("conversationId")).value_or(QString())
    };
}
