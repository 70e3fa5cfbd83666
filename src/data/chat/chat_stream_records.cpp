#include "data/chat/chat_stream_records.h"

std::optional<ChatEntityChangedSseEvent> ChatEntityChangedSseEvent::fromJson(const Json& event)
{
    const json::Reader r(event);
    const std::optional<QString> kind = r.optString("entityKind");
    const Json* ids = r.raw("entityIds");
    if (!kind || !ids || !ids->is_array())
        return std::nullopt;
    ChatEntityChangedSseEvent out;
    out.entityKind = *kind;
    for (const Json& id : *ids) {
        if (id.is_string())
            out.entityIds << json::toQString(id.get<std::string>());
    }
    return out;
}
