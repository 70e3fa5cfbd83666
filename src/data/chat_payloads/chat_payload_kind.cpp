#include "data/chat_payloads/chat_payload_kind.h"

namespace chat_payload_kind {

bool hasApprovalCard(ChatPayloadKind kind)
{
    return kind != ChatPayloadKind::questionCardV1 && !isStrategyDraft(kind);
}

bool isStrategyDraft(ChatPayloadKind kind)
{
    return kind == ChatPayloadKind::strategyDraftV1 || kind == ChatPayloadKind::strategyDraftV2;
}

bool isPrerequisite(ChatPayloadKind kind)
{
    return kind == ChatPayloadKind::subjectCreatePrerequisiteV1
        || kind == ChatPayloadKind::sourceAdapterPrerequisiteV1
        || kind == ChatPayloadKind::connectionPrerequisiteV1;
}

std::optional<ChatPayloadKind> ofMetadata(const Json& metadata)
{
    if (!metadata.is_object())
        return std::nullopt;
    auto it = metadata.find("payloadKind");
    if (it == metadata.end() || !it->is_string())
        return std::nullopt;
    return fromWire<ChatPayloadKind>(json::toQString(it->get<std::string>()));
}

} // namespace chat_payload_kind
