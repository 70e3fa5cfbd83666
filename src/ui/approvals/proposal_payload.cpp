#include "ui/approvals/proposal_payload.h"

#include "data/chat/message.h"
#include "data/chat_payloads/hitl_draft_cache.h"

namespace proposal_payload {

QList<Json> entries(const Message& message)
{
    QList<Json> result;
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    if (!payload)
        return result;
    if (payload->is_array()) {
        for (const Json& element : *payload) {
            if (element.is_object())
                result.append(element);
        }
    } else if (payload->is_object()) {
        result.append(*payload);
    }
    return result;
}

QString interruptKey(const Message& message)
{
    return HitlDraftCache::interruptKeyOf(message.interruptId, message.id);
}

std::optional<QString> text(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

} // namespace proposal_payload
